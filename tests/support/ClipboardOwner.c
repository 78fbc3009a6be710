/* A clipboard owner for the window tests: an X client that takes the CLIPBOARD
 * selection and answers no request for it, as a frozen program or one at the end of
 * a slow link does, until it is told to.
 *
 *   clipboard_owner FORMAT [FILE]
 *
 * Once it owns the selection it writes "owner" on its standard output. Each request
 * it receives is written as "request TARGET". A line "answer" on its standard input
 * makes it answer every request held back and each later one at once: TARGETS with
 * TARGETS and FORMAT, FORMAT with FILE's bytes, anything else refused. A line "quit"
 * or the end of its input ends it. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_HELD 256

static Display* display;
static Atom targetsAtom, formatAtom;
static unsigned char* bytes;
static long byteCount;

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
    if (request->target == targetsAtom) {
        const Atom offered[2] = {targetsAtom, formatAtom};
        XChangeProperty(display, request->requestor, notify.property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char*)offered, 2);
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
    if (argc < 2) {
        fprintf(stderr, "usage: clipboard_owner FORMAT [FILE]\n");
        return 2;
    }
    if (argc > 2)
        ReadFile(argv[2]);
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "clipboard_owner: cannot open the display\n");
        return 1;
    }
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    targetsAtom = XInternAtom(display, "TARGETS", False);
    formatAtom = XInternAtom(display, argv[1], False);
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
    int answering = 0;
    char line[64];
    size_t lineLength = 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionClear)
                return 0; /* another client took the clipboard */
            if (event.type != SelectionRequest)
                continue;
            char* name = XGetAtomName(display, event.xselectionrequest.target);
            printf("request %s\n", name ? name : "?");
            fflush(stdout);
            XFree(name);
            if (answering)
                Answer(&event.xselectionrequest);
            else if (heldCount < MAX_HELD)
                held[heldCount++] = event.xselectionrequest;
        }
        struct pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0)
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
