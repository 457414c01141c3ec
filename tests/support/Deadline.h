#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace krel::test {

// Ends a wait on SDL's event queue (the game's loop, an open box) that a fault would
// leave endless, with a quit request, and fails the test, saying what it was still
// waiting for: when the test's script of events has run out with the wait still on,
// or once kLimit has passed, for a wait that no script reaches. One per wait, made
// before it starts and destroyed once it is over; needs SDL's events.
class Deadline {
 public:
  // The suites' longest wait, 200 passes of play, takes about 0.2 s on a loaded
  // machine; a test with a few waits that all hang still ends within CTest's limit.
  static constexpr std::chrono::seconds kLimit{5};

  explicit Deadline(std::string waitingFor)
      : what_(std::move(waitingFor)), watch_([this] { Watch(); }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      over_ = true;
    }
    wake_.notify_one();
    watch_.join();
    // A quit queued behind the script and still there was not needed.
    SDL_Event quit;
    if (behind_ && SDL_PeepEvents(&quit, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 0)
      End(Ended::ByScript);
    if (ended_ == Ended::No) return;
    ADD_FAILURE() << (ended_ == Ended::ByTime
                          ? "Gave up after " + std::to_string(kLimit.count()) + " s"
                          : std::string("The script of events ran out"))
                  << " still waiting for " << what_ << "; a quit request ended the wait";
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  // The script has run out and the wait is still on: it ends now.
  void ScriptRanOut() {
    End(Ended::ByScript);
    PushQuit();
  }
  // Queues a quit request behind the script's events, for a wait that takes nothing
  // but them (a box): should the wait take it too, the script ran out first.
  void QuitBehindScript() {
    behind_ = true;
    PushQuit();
  }

 private:
  enum class Ended { No, ByScript, ByTime };

  // A quit request from the window system: it ends the game's loop and closes an
  // open box.
  static void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

  void End(Ended how) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_ == Ended::No) ended_ = how;
  }
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, kLimit, [this] { return over_; })) return;
    if (ended_ == Ended::No) ended_ = Ended::ByTime;
    PushQuit();
  }

  std::string what_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool over_ = false;
  bool behind_ = false;
  Ended ended_ = Ended::No;
  std::thread watch_;  // last: it starts once the rest is made
};

}  // namespace krel::test
