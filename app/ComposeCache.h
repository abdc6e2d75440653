#pragma once
// Opening the display opens X's input method, and libX11 then reads the
// keyboard's compose table: half a megabyte of text for a UTF-8 locale, 15
// to 20 ms of every start. It keeps the table it read in a cache, but only
// in a folder that exists already: the one XCOMPOSECACHE names, else
// ~/.compose-cache. Where the player has neither, the game names its own
// for the time the display opens, so that from the second start on the
// table is read from there. libX11 checks the cache against the table's
// file itself and keeps no cache for root.

#include <string>

namespace app {

// The game's compose cache folder, made if missing
// ($XDG_CACHE_HOME/bipit/compose, private to the user); empty where the
// player has a cache of their own (XCOMPOSECACHE set, or ~/.compose-cache)
// or the folder cannot be made.
std::string ownComposeCache();

// XCOMPOSECACHE naming ownComposeCache() while it lives, where that is not
// empty; the environment as it was afterwards, so that nothing the game
// starts (the browser) inherits it.
class ComposeCacheWhileOpening {
 public:
  ComposeCacheWhileOpening();
  ~ComposeCacheWhileOpening();
  ComposeCacheWhileOpening(const ComposeCacheWhileOpening&) = delete;
  ComposeCacheWhileOpening& operator=(const ComposeCacheWhileOpening&) = delete;

 private:
  bool set_ = false;
};

}  // namespace app
