// The editor's windows share the id rule of the dialogs' windows.
#pragma once

#include "dialogs/wx/CommandIds.h"
