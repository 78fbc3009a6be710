#!/usr/bin/env bash
# The check that GTK is called through its own headers, on a small tree: calls of
# GTK's functions and uses of its types pass, as do our own names beside them; a
# GTK function looked up by name (directly or through a helper), a GTK type declared
# by hand and a GTK prototype written by hand each fail and are named.
set -u
check=$(cd "$(dirname "$0")" && pwd)/gtk-headers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/dialogs/wx" "$tree/build/gen"

cat >"$tree/dialogs/wx/Calls.cpp" <<'EOF'
#include <gtk/gtk.h>
#include <dlfcn.h>

struct GObjectDeleter {
    void operator()(GObject* object) const { g_object_unref(object); }
};

static gboolean OnEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer data);

const char* Title(GtkWidget* window)
{
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
    GdkRectangle rect{};
    gdk_window_get_frame_extents(gtk_widget_get_window(window), &rect);
    gtk_window_move(GTK_WINDOW(window), rect.x, rect.y);
    const bool mapped = window != nullptr &&
                        gtk_widget_get_mapped(window);
    if (mapped)
        gtk_widget_hide(window);
    else gtk_widget_show(window);
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    if (dlsym(dlopen("libglyphmill-windows.so", RTLD_NOW), "GlyphmillRunWindows") == nullptr)
        return nullptr;
    return gtk_window_get_title(GTK_WINDOW(window));
}
EOF
# The build's own files are not sources of the tree.
printf 'void gtk_widget_show(void* widget);\n' >"$tree/build/gen/Generated.h"

failures=0
expect() { # expect STATUS WHAT [NAMED]
  "$check" "$tree" >"$tree/out" 2>&1
  local status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAILED: $2 (status $status, expected $1)"
    cat "$tree/out"
    failures=$((failures + 1))
  elif [ -n "${3:-}" ] && ! grep -qF "$3" "$tree/out"; then
    echo "FAILED: $2 does not name $3"
    cat "$tree/out"
    failures=$((failures + 1))
  else
    echo "ok: $2"
  fi
}

expect 0 "calls through GTK's headers pass"

# One offending source at a time: what it holds, and what the check must name.
offences=(
  'const auto move = reinterpret_cast<void (*)(void*, int, int)>(dlsym(RTLD_DEFAULT, "gtk_window_move"));'
  'a function looked up by name through dlsym'
  'const auto get = Find<void (*)(void*, const char*, ...)>("g_object_get");'
  'a function looked up by name through a helper'
  'struct GdkRectangle { int x, y, width, height; };'
  'a GDK type declared by hand'
  'struct GList { void* data; GList* next; GList* prev; };'
  'a GLib type declared by hand'
  'typedef struct _GtkClipboard GtkClipboard;'
  'a GTK type named by hand'
  'typedef void (*GtkClipboardReceivedFunc)(GtkClipboard* clipboard, GtkSelectionData* data, gpointer user);'
  'a GTK callback type declared by hand'
  'GtkClipboard* gtk_clipboard_get(GdkAtom selection);'
  'a GTK prototype written by hand'
  'const guchar* gtk_selection_data_get_data(const GtkSelectionData* data);'
  'a GTK prototype with a const result written by hand'
  'GtkClipboard *gtk_clipboard_get (GdkAtom selection);'
  'a GTK prototype copied in GTK'"'"'s own spacing'
  'extern "C" unsigned long g_signal_connect_data(void*, const char*, void (*)(), void*, void*, int);'
  'a GObject prototype written by hand'
)
for ((i = 0; i < ${#offences[@]}; i += 2)); do
  printf '#include <dlfcn.h>\n\n%s\n' "${offences[i]}" >"$tree/dialogs/wx/Offence.cpp"
  expect 1 "${offences[i + 1]} fails" "dialogs/wx/Offence.cpp:3:"
done
rm "$tree/dialogs/wx/Offence.cpp"

[ "$failures" -eq 0 ]
