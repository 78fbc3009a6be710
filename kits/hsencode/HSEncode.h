/* The HSEncode kit: a Han Xin Code (GB/T 21049) encoder in a shared library that the
 * program loads at run time. Plain C linkage, so that the loader resolves the three
 * entries by name. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Encodes length bytes of data (GB 18030 text: its two- and four-byte characters use
 * the Chinese character modes). mode must be 0 (modes chosen automatically) and
 * reserved 0; option1-option3 are accepted and not used. *level is the error
 * correction level 1-4; *version 1-84, or 0 to let the encoder choose the smallest
 * version that holds the data.
 * Answers 0 on success, with *matrix a new block of n x n bytes (n =
 * getDimsByVersion(*version), row by row from the top left, non-zero for a dark
 * module) to be handed back through EncodeFree, and *level and *version the ones
 * used. Any other answer is a failure, with *matrix null. */
int Encode(const unsigned char* data, int length, int mode, int* level, int reserved, int option1,
           int option2, int option3, unsigned char** matrix, int* version);

/* Frees a matrix that Encode made; null is ignored. */
void EncodeFree(unsigned char* matrix);

/* Modules per side of a version: 21 + 2 x version; 0 outside 1-84. */
int getDimsByVersion(int version);

typedef int (*HSEncodeEncodeFn)(const unsigned char*, int, int, int*, int, int, int, int, unsigned char**,
                                int*);
typedef void (*HSEncodeFreeFn)(unsigned char*);
typedef int (*HSEncodeDimsFn)(int);

#ifdef __cplusplus
}
#endif
