#pragma once
// Where the program keeps its files: the folders of the XDG base directories
// and the choice of the score file's folder. The choice is made here and
// nowhere else.

#include <string>

namespace platform {

// The user's home folder: HOME when it holds an absolute path, else the
// account's in the user database. Every place of the game's files is found
// from this one.
std::string homeFolder();

// The user's folder of an XDG kind, for instance ("XDG_DATA_HOME",
// ".local/share"): the variable when it holds an absolute path, else the
// fallback under the home folder. No trailing slash.
std::string xdgFolder(const char* variable, const char* underHome);

// The game's own folder of the user's data, $XDG_DATA_HOME/bipit, with a
// trailing slash.
std::string userDataFolder();

// Whether a program folder (with its trailing slash) is a system install,
// whose table is each player's own, whoever runs it: a folder of another
// user, or one of root's under the system's own folders (/usr, /opt, ...).
// A folder that cannot be looked at counts as one.
bool isSystemInstall(const std::string& folder);

// The folder the score file lives in, with a trailing slash: the program's
// own folder where that is no system install and that folder takes the file (new files may be made there,
// or the file there may be written), else `dataFolder`. An empty program
// path (one that could not be found) always gives `dataFolder`, never the
// current folder.
std::string chooseScoreFolder(const std::string& programPath, const std::string& dataFolder);

// The running program file without /proc: argv[0] made absolute, searched on
// the PATH when it holds no slash, links resolved. Empty when not found.
std::string programFromArgv0(const std::string& argv0);

}  // namespace platform
