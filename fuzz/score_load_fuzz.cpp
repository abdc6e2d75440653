// Any bytes as the score file, loaded as FormShow loads it. What must hold:
// - the load ends with a table: ten names, ten scores, one flag;
// - a file it does not accept is replaced by the default and the default
//   table is loaded; an accepted file is left as it was, and its text is
//   exactly the entries and the flag that were loaded;
// - no file stays open and no other file appears;
// - the movie, handed the host's strings, holds ten names and ten scores,
//   the same texts;
// - with any one file operation of the load failing, the load reports that
//   operation's code and nothing else, and the next load still ends with a
//   table, the same one where the file was accepted.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/Application.h"
#include "host/ScoreFile.h"
#include "host/ShockwaveFlash.h"
#include "host/Utf.h"
#include "tests/unit/Fakes.h"
#include "tests/unit/ScoreFileText.h"

namespace {

using fakes::FileOp;
using fakes::MemoryFileSystem;
using host::HostStrings;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "score_load_fuzz: %s\n", what);
  std::abort();
}

std::vector<std::u16string> split(const std::u16string& s) {
  std::vector<std::u16string> parts(1);
  for (char16_t u : s) {
    if (u == u'|')
      parts.emplace_back();
    else
      parts.back() += u;
  }
  return parts;
}

void requireTable(const HostStrings& h) {
  require(split(h.TopNamesText).size() == 10, "the names do not split into ten");
  require(split(h.TopScoresText).size() == 10, "the scores do not split into ten");
  require(h.ScoreText.size() == 1, "the flag is not one code unit");
}

// The movie's start-up takes the three texts as the host hands them over.
// One movie serves every input: the start-up script sets all it reads anew.
void requireMovieTakes(const HostStrings& h) {
  static fakes::Devices devices;
  static MemoryFileSystem files;
  static host::TShockwaveFlash flash(devices.services(files));
  flash.SetVariable(u"topnames1", h.TopNamesText);
  flash.SetVariable(u"topscores1", h.TopScoresText);
  flash.SetVariable(u"soundenabled", h.ScoreText);
  flash.movie.startupScript();
  const movie::Movie& m = flash.movie;
  require(m.topnames.size() == 10 && m.topscores.size() == 10, "the movie does not hold ten entries");
  std::vector<std::u16string> names = split(h.TopNamesText), scores = split(h.TopScoresText);
  for (size_t i = 0; i < 10; ++i) {
    require(host::wtf8ToUtf16(m.topnames[i]) == names[i], "a name changed on its way into the movie");
    require(host::wtf8ToUtf16(m.topscores[i].toText()) == scores[i],
            "a score changed on its way into the movie");
  }
}

uint32_t hash(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = MemoryFileSystem::kScorePath;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  MemoryFileSystem fs;
  fs.files[path] = bytes;
  HostStrings h;
  h.ScoreFilePath = path;
  try {
    host::loadScoreFile(fs, h);
  } catch (const host::EInOutError&) {
    require(false, "a load without faults failed");
  }
  requireTable(h);
  require(fs.openHandles() == 0, "a file stays open");
  require(fs.files.size() == 1, "another file appeared");
  const bool accepted = fs.files[path] == bytes;
  if (accepted) {
    require(size >= 44 && size <= 844 && size % 2 == 0, "a file of a refused size was accepted");
    std::vector<std::u16string> names = split(h.TopNamesText), scores = split(h.TopScoresText);
    std::u16string text;
    for (size_t i = 0; i < 10; ++i) text += names[i] + u"|" + scores[i] + u"|";
    require(text + h.ScoreText == host_test::plainText(bytes), "the table loaded is not the file's text");
  } else {
    require(fs.files[path] == host_test::scrambledFile(host::kDefaultScoreText),
            "a refused file is not the default");
    require(host_test::plainText(fs.files[path]) == host::kDefaultScoreText,
            "the default is not stored as such");
    require(h.ScoreText == u"1", "the default's flag is not loaded");
  }
  requireMovieTakes(h);

  // Each operation of the load failing in turn, with a code the input picks.
  static const int kCodes[] = {2, 3, 4, 5, 100, 101, 106, 1234};
  const uint32_t pick = hash(data, size);
  int round = 0;
  for (FileOp op : {FileOp::Open, FileOp::Size, FileOp::Read, FileOp::Close, FileOp::Create, FileOp::Write}) {
    for (int skip = 0; skip < 2; ++skip, ++round) {
      const int code = kCodes[(pick + round) % 8];
      MemoryFileSystem faulty;
      faulty.files[path] = bytes;
      faulty.failNext(op, code, 1, skip);
      HostStrings f;
      f.ScoreFilePath = path;
      bool failed = false;
      try {
        host::loadScoreFile(faulty, f);
      } catch (const host::EInOutError& e) {
        require(e.ErrorCode == code, "a failed load reports another code");
        failed = true;
      }
      require(faulty.openHandles() == 0, "a failed load leaves a file open");
      if (!failed) {
        requireTable(f);
        require(f.TopNamesText == h.TopNamesText && f.TopScoresText == h.TopScoresText,
                "an operation that did not fail changed the table");
      }
      if (accepted) require(faulty.files[path] == bytes, "a failed load wrote over an accepted file");
      // The next start, on what the failed load left and with no fault waiting.
      MemoryFileSystem left;
      left.files = faulty.files;
      HostStrings next;
      next.ScoreFilePath = path;
      try {
        host::loadScoreFile(left, next);
      } catch (const host::EInOutError&) {
        require(false, "the load after a failed one failed");
      }
      requireTable(next);
      if (accepted) require(next.TopNamesText == h.TopNamesText, "the next start lost an accepted table");
    }
  }
  return 0;
}
