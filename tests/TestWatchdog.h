// A limit for a wait a test cannot time itself: a modal dialog nobody
// answers, or a call blocked outside any event loop. When the scope outlives
// its limit the process ends at once, naming the test and what it waited for,
// so a stuck case fails in seconds instead of at the test runner's time-out.
// The limit follows the time scale and the machine's load (TWaitLimit,
// TestTime.h); Step starts a new limit for the next thing waited for, as a
// hang watch over many steps does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "TestTime.h"

// Removes the test process's own folders (tests/TestEnvironment.cpp): a
// process that ends at once leaves nothing behind in them.
void RemoveTestEnvironmentFolder();

class TWatchdog {
 public:
  TWatchdog(std::string what, std::chrono::milliseconds limit) : what_(std::move(what)), limit_(limit), wait_(limit) {
    const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
    test_ = t ? std::string(t->test_suite_name()) + "." + t->name() : std::string("(no test)");
    thread_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_);
      while (!done_) {
        if (wait_.Passed()) {
          std::fprintf(stderr, "[  FAILED  ] %s: still waiting after %lld ms (the machine's load %.1f times its cores) for %s\n",
                       test_.c_str(), wait_.WaitedMs(), wait_.Load(), what_.c_str());
          std::fflush(stderr);
          RemoveTestEnvironmentFolder();
          std::_Exit(1);
        }
        // not a limit: the watch looks again at least once a second
        cv_.wait_for(lock, wait_.Left(std::chrono::seconds(1)));
      }
    });
  }
  ~TWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  TWatchdog(const TWatchdog &) = delete;
  TWatchdog &operator=(const TWatchdog &) = delete;
  // The next thing waited for, with a limit as long as the first, from now.
  void Step(std::string what) {
    {
      std::lock_guard<std::mutex> lock(m_);
      what_ = std::move(what);
      wait_ = TWaitLimit(limit_);
    }
    cv_.notify_all();
  }

 private:
  std::string what_, test_;
  std::chrono::milliseconds limit_;
  TWaitLimit wait_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};
