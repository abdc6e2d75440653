#pragma once
// The score file "bipit.top" beside the program: the top ten and the sound
// flag as scrambled UTF-16LE. Every file operation is checked as it returns
// and a failure throws EInOutError, leaving the strings as far as they got.

#include <optional>
#include <string>

#include "host/Application.h"
#include "platform/Platform.h"

namespace host {

// The four strings of the form's unit.
struct HostStrings {
  std::string ScoreFilePath;
  std::u16string TopNamesText;
  std::u16string TopScoresText;
  std::u16string ScoreText;

  // Mixes each code unit with its position; applied twice it restores the text.
  void ScrambleScoreText();

  // The file as this program last read or wrote it, and where it really is
  // (a link's target): a save that finds other content there merges with it.
  struct Stored {
    std::string target;
    std::string bytes;
  } stored;
};

// The ten names and the ten scores, each joined by "|".
struct TopTen {
  std::u16string names;
  std::u16string scores;
};

// The table written when the file is missing or not accepted.
extern const std::u16string kDefaultScoreText;

// The folder of `programPath` followed by "bipit.top"; a folder given with its
// trailing slash stands for itself.
std::string scoreFilePath(const std::string& programPath);

// Fills TopNamesText, TopScoresText and ScoreText (the flag) from the file,
// writing the default table first when the file is missing or not accepted.
// Removes what killed saves left behind. What is to be told once the game
// plays comes back: the table in use by another game (read, not written), or
// a journal that could not be read and was set aside.
std::optional<EInOutError> loadScoreFile(platform::FileSystem& fs, HostStrings& h);
// Makes the movie's table text the whole content of the file. When another
// program saved meanwhile, the ten best rows of both tables are stored
// instead, and returned so that the movie can show them.
std::optional<TopTen> saveTopTen(platform::FileSystem& fs, HostStrings& h, const std::u16string& table);
// Puts `flag` in place of the last code unit of the file's plain text; a
// file that is no table is left alone.
void rewriteSoundFlag(platform::FileSystem& fs, HostStrings& h, const std::u16string& flag);

}  // namespace host
