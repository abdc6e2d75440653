#pragma once
// The small real services: the clock, the random source and the pointer.

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_timer.h>

#include <cstdint>
#include <random>

#include "platform/Platform.h"

namespace platform::sdl {

// Milliseconds since construction, from the high-resolution counter.
class SdlClock final : public Clock {
 public:
  SdlClock() : origin_(SDL_GetPerformanceCounter()), perMs_(double(SDL_GetPerformanceFrequency()) / 1000) {}
  double nowMs() const override { return double(SDL_GetPerformanceCounter() - origin_) / perMs_; }

 private:
  uint64_t origin_;
  double perMs_;
};

// A new sequence each run.
class SystemRandom final : public RandomSource {
 public:
  SystemRandom() : gen_(std::random_device{}()) {}
  // 53 random bits over 2^53: never 1.
  double next() override { return double(gen_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 gen_;
};

// The window's pointer: the arrow, or the hand over a button.
class SdlPointer final : public Pointer {
 public:
  SdlPointer();
  ~SdlPointer() override;
  SdlPointer(const SdlPointer&) = delete;
  SdlPointer& operator=(const SdlPointer&) = delete;
  void setCursor(Cursor c) override;
  // While a dialog is up the window shows the arrow, and the shape the movie
  // asked for comes back afterwards.
  void setBlocked(bool blocked);

 private:
  void apply();
  SDL_Cursor* arrow_;
  SDL_Cursor* hand_;
  Cursor wanted_ = Cursor::Arrow;
  bool blocked_ = false;
  SDL_Cursor* shown_ = nullptr;
};

}  // namespace platform::sdl
