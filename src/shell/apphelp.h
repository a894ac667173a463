#pragma once

// The help of the menu item of type "help": opens the application's help file (the setting
// ERP_HELP_FILE, by default Help/HELP.HLP beside the program) with the desktop's handler for it.
// Without the file, or when the desktop cannot open it, the clerk is told in their language that
// no help is installed. True when the help was opened.
bool ShowApplicationHelp();
