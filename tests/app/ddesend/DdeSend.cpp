// Sends one request to the program listening on a socket, as a second start of the
// program hands its files over: the window tests send the desktop's print verbs
// with it. Arguments: the socket's path and the request. The exit status is 0 when
// the program answered that it carried the request out, else 1.
#include "app/wx/DdeServer.h"

#include <wx/init.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 1;
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 1;
    return glyph::SendDdeRequest(argv[1], argv[2]) ? 0 : 1;
}
