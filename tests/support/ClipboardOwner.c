/* A clipboard owner for the window tests: an X client that takes the CLIPBOARD
 * selection and answers no request for it, as a frozen program or one at the end of
 * a slow link does, until it is told to.
 *
 *   clipboard_owner [--endless | --incr SIZE | --huge BYTES | --atoms COUNT | --retake SECONDS] FORMAT [FILE]
 *
 * Once it owns the selection it writes "owner" on its standard output. Each request
 * it receives is written as "request TARGET". A line "answer" on its standard input
 * makes it answer every request held back and each later one at once: TARGETS with
 * TARGETS and FORMAT, FORMAT with FILE's bytes, anything else refused. A line "quit"
 * or the end of its input ends it.
 *
 * The options make it answer as a program that sends too much does:
 *   --endless      FORMAT incrementally (INCR), in chunks of 1 MiB that never end: each
 *                  time the requestor deletes the property, the next chunk. It stops
 *                  once the requestor's window is gone ("gone BYTES", the bytes sent),
 *                  and on its own after 512 MiB ("capped BYTES"): it never sends more
 *                  than the requestor asks for, nor without end.
 *   --incr SIZE    FORMAT incrementally, FILE's bytes in chunks of SIZE bytes and an
 *                  empty one after them ("done BYTES" once that one is up).
 *   --huge BYTES   FORMAT in one property of BYTES bytes ("put BYTES" once it is up).
 *   --atoms COUNT  TARGETS with TARGETS, COUNT atoms that name nothing, then FORMAT.
 *   --retake SECONDS
 *                  answers from the start, and takes the clipboard again each time it
 *                  has answered TARGETS, as a clipboard manager that keeps grabbing it
 *                  does. After SECONDS on its own clock it takes the clipboard once
 *                  more, writes "stopped COUNT" (the TARGETS requests answered so far)
 *                  and from then on only answers, as a plain owner told "answer". */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define MAX_HELD 256
#define MAX_INCR 8
#define CHUNK_CAP (1L << 20)
#define ENDLESS_CAP (512L << 20)

static Display* display;
static Atom targetsAtom, formatAtom, incrAtom;
static unsigned char* bytes;
static long byteCount;

enum Mode { plain, endless, incr, huge, atoms, retake };
static enum Mode mode = plain;
static long modeCount; /* the chunk size of --incr, the bytes of --huge, the atoms of --atoms, the
                        * seconds of --retake */
static long chunkSize;
static unsigned char* chunk; /* chunkSize bytes sent as one piece */

/* The incremental transfers going on: each waits for its requestor to delete the
 * property. */
struct Incremental {
    int active;
    Window requestor;
    Atom property;
    long sent;
};
static struct Incremental incremental[MAX_INCR];

/* The requestor's window may be gone by the time a property is changed: that ends its
 * transfer, not this program. */
static int IgnoreError(Display* d, XErrorEvent* error)
{
    (void)d;
    (void)error;
    return 0;
}

static void Report(const char* what, long count)
{
    printf("%s %ld\n", what, count);
    fflush(stdout);
}

static void StartIncremental(const XSelectionRequestEvent* request, Atom property)
{
    for (int i = 0; i < MAX_INCR; ++i) {
        if (incremental[i].active)
            continue;
        incremental[i].active = 1;
        incremental[i].requestor = request->requestor;
        incremental[i].property = property;
        incremental[i].sent = 0;
        XSelectInput(display, request->requestor, PropertyChangeMask | StructureNotifyMask);
        const long bound = mode == incr ? byteCount : chunkSize;
        XChangeProperty(display, request->requestor, property, incrAtom, 32, PropModeReplace,
                        (const unsigned char*)&bound, 1);
        return;
    }
}

/* The requestor deleted the property, or its window went. */
static void FollowIncremental(const XEvent* event)
{
    for (int i = 0; i < MAX_INCR; ++i) {
        struct Incremental* transfer = &incremental[i];
        if (!transfer->active)
            continue;
        if (event->type == DestroyNotify && event->xdestroywindow.window == transfer->requestor) {
            transfer->active = 0;
            Report("gone", transfer->sent);
        } else if (event->type == PropertyNotify && event->xproperty.window == transfer->requestor &&
                   event->xproperty.atom == transfer->property && event->xproperty.state == PropertyDelete) {
            if (mode == incr) {
                const long left = byteCount - transfer->sent;
                const long piece = left < modeCount ? left : modeCount;
                XChangeProperty(display, transfer->requestor, transfer->property, formatAtom, 8, PropModeReplace,
                                bytes + transfer->sent, (int)piece);
                XFlush(display);
                transfer->sent += piece;
                if (piece == 0) {
                    transfer->active = 0;
                    Report("done", transfer->sent);
                }
                continue;
            }
            if (transfer->sent >= ENDLESS_CAP) {
                transfer->active = 0;
                XSelectInput(display, transfer->requestor, NoEventMask);
                Report("capped", transfer->sent);
                continue;
            }
            XChangeProperty(display, transfer->requestor, transfer->property, formatAtom, 8, PropModeReplace, chunk,
                            (int)chunkSize);
            transfer->sent += chunkSize;
            XFlush(display);
        }
    }
}

static void Answer(const XSelectionRequestEvent* request)
{
    XSelectionEvent notify;
    memset(&notify, 0, sizeof notify);
    notify.type = SelectionNotify;
    notify.display = request->display;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.time = request->time;
    /* Obsolete requestors name no property: the target's name serves. */
    notify.property = request->property != None ? request->property : request->target;
    if (request->target == targetsAtom && mode != atoms) {
        const Atom offered[2] = {targetsAtom, formatAtom};
        XChangeProperty(display, request->requestor, notify.property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char*)offered, 2);
    } else if (request->target == targetsAtom) {
        /* Atoms far above any the server has handed out name nothing. */
        Atom* offered = malloc(sizeof(Atom) * (size_t)(modeCount + 2));
        if (offered == NULL)
            exit(2);
        offered[0] = targetsAtom;
        for (long i = 0; i < modeCount; ++i)
            offered[i + 1] = (Atom)(0x10000000L + i);
        offered[modeCount + 1] = formatAtom;
        XChangeProperty(display, request->requestor, notify.property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char*)offered, (int)(modeCount + 2));
        free(offered);
    } else if (request->target == formatAtom && (mode == endless || mode == incr)) {
        StartIncremental(request, notify.property);
    } else if (request->target == formatAtom && mode == huge) {
        /* Built up in pieces: one request carries at most chunkSize bytes. */
        int how = PropModeReplace;
        for (long put = 0; put < modeCount || put == 0; put += chunkSize) {
            const long piece = modeCount - put < chunkSize ? modeCount - put : chunkSize;
            XChangeProperty(display, request->requestor, notify.property, formatAtom, 8, how, chunk, (int)piece);
            how = PropModeAppend;
        }
        XSync(display, False);
        Report("put", modeCount);
    } else if (request->target == formatAtom) {
        XChangeProperty(display, request->requestor, notify.property, formatAtom, 8, PropModeReplace, bytes,
                        (int)byteCount);
    } else {
        notify.property = None;
    }
    XSendEvent(display, request->requestor, False, NoEventMask, (XEvent*)&notify);
    XFlush(display);
}

static void ReadFile(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == NULL) {
        perror(path);
        exit(2);
    }
    long capacity = 4096;
    bytes = malloc((size_t)capacity);
    size_t got;
    while (bytes != NULL && (got = fread(bytes + byteCount, 1, (size_t)(capacity - byteCount), file)) > 0) {
        byteCount += (long)got;
        if (byteCount == capacity)
            bytes = realloc(bytes, (size_t)(capacity *= 2));
    }
    fclose(file);
    if (bytes == NULL)
        exit(2);
}

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 1 && strcmp(argv[1], "--endless") == 0) {
        mode = endless;
        first = 2;
    } else if (argc > 2 && (strcmp(argv[1], "--incr") == 0 || strcmp(argv[1], "--huge") == 0 ||
                            strcmp(argv[1], "--atoms") == 0 || strcmp(argv[1], "--retake") == 0)) {
        mode = argv[1][2] == 'i' ? incr : argv[1][2] == 'h' ? huge : argv[1][2] == 'a' ? atoms : retake;
        modeCount = atol(argv[2]);
        first = 3;
    }
    if (argc - first < 1) {
        fprintf(stderr, "usage: clipboard_owner [--endless | --incr SIZE | --huge BYTES | --atoms COUNT | --retake "
                        "SECONDS] FORMAT [FILE]\n");
        return 2;
    }
    if (argc - first > 1)
        ReadFile(argv[first + 1]);
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "clipboard_owner: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    /* A chunk fits in one request, whatever the server's limit. */
    long maxRequest = XExtendedMaxRequestSize(display);
    if (maxRequest == 0)
        maxRequest = XMaxRequestSize(display);
    chunkSize = maxRequest * 4 - 4096 < CHUNK_CAP ? maxRequest * 4 - 4096 : CHUNK_CAP;
    chunk = malloc((size_t)chunkSize);
    if (chunk == NULL)
        return 2;
    memset(chunk, 'x', (size_t)chunkSize);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    targetsAtom = XInternAtom(display, "TARGETS", False);
    formatAtom = XInternAtom(display, argv[first], False);
    incrAtom = XInternAtom(display, "INCR", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        fprintf(stderr, "clipboard_owner: the selection was not taken\n");
        return 1;
    }
    printf("owner\n");
    fflush(stdout);

    XSelectionRequestEvent held[MAX_HELD];
    int heldCount = 0;
    int answering = mode == retake;
    long targetsAnswered = 0;
    struct timespec started;
    clock_gettime(CLOCK_MONOTONIC, &started);
    char line[64];
    size_t lineLength = 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionClear)
                return 0; /* another client took the clipboard */
            if (event.type == PropertyNotify || event.type == DestroyNotify) {
                FollowIncremental(&event);
                continue;
            }
            if (event.type != SelectionRequest)
                continue;
            char* name = XGetAtomName(display, event.xselectionrequest.target);
            printf("request %s\n", name ? name : "?");
            fflush(stdout);
            XFree(name);
            if (answering) {
                Answer(&event.xselectionrequest);
                if (mode == retake && event.xselectionrequest.target == targetsAtom) {
                    ++targetsAnswered;
                    XSetSelectionOwner(display, clipboard, window, CurrentTime);
                    XFlush(display);
                }
            } else if (heldCount < MAX_HELD)
                held[heldCount++] = event.xselectionrequest;
        }
        int timeout = -1;
        if (mode == retake) {
            struct timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long elapsed = (now.tv_sec - started.tv_sec) * 1000 + (now.tv_nsec - started.tv_nsec) / 1000000;
            if (elapsed >= modeCount * 1000) {
                /* A change of hands right after the last answer: the requestor asks
                 * about it once its own pace allows, with nothing else going on. */
                XSetSelectionOwner(display, clipboard, window, CurrentTime);
                XFlush(display);
                mode = plain;
                Report("stopped", targetsAnswered);
                continue;
            }
            timeout = (int)(modeCount * 1000 - elapsed);
        }
        struct pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(watched, 2, timeout) < 0)
            continue;
        if (watched[1].revents != 0) {
            char c;
            const ssize_t got = read(STDIN_FILENO, &c, 1);
            if (got <= 0)
                return 0;
            if (c != '\n') {
                if (lineLength + 1 < sizeof line)
                    line[lineLength++] = c;
                continue;
            }
            line[lineLength] = '\0';
            lineLength = 0;
            if (strcmp(line, "quit") == 0)
                return 0;
            if (strcmp(line, "answer") == 0) {
                answering = 1;
                for (int i = 0; i < heldCount; ++i)
                    Answer(&held[i]);
                heldCount = 0;
            }
        }
    }
}
