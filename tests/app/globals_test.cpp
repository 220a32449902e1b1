/*
 * Checks how a press of Ctrl+C travels from the signal handler through sigint_flag to
 * cancel_on_sigint, which returns 1 once and lowers the flag. The first test raises the flag by
 * hand; the second installs the handler in a child on a pseudo-terminal and lets real key presses
 * raise it.
 */
#include <csignal>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/sigint_handler.h"
#include "pty/pty.h"

namespace {

TEST(CancelOnSigint, ReportsAPressOnceAndClearsTheFlag) {
  sigint_flag.exchange(false);
  EXPECT_EQ(cancel_on_sigint(0, 0, 0, 0), 0);
  sigint_flag.exchange(true);
  // The counters do not matter.
  EXPECT_EQ(cancel_on_sigint(100, 50, -1, 7), 1);
  EXPECT_FALSE(sigint_flag.load());
  EXPECT_EQ(cancel_on_sigint(100, 60, 0, 0), 0);
}

TEST(SigintHandler, CtrlCAtTheTerminalSetsTheFlagAndTheProcessGoesOn) {
  test::Pty pty = test::Pty::run([] {
    std::signal(SIGINT, sigint_handler);
    for (int round = 0; round < 2; ++round) {
      sigint_flag.exchange(false);
      std::cout << "ready" << std::endl;
      // Polls for at most 500 * 10 ms = 5 s, so a press that does not arrive ends as "cancel 0 0"
      // instead of a hang.
      for (int i = 0; i < 500 && !sigint_flag.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // Give a second Ctrl+C of the same round time to land.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const int first = cancel_on_sigint(0, 0, 0, 0);
      const int second = cancel_on_sigint(0, 0, 0, 0);
      std::cout << "cancel " << first << " " << second << std::endl;
    }
  });
  // One press, then two presses: each round reports one cancellation.
  ASSERT_TRUE(pty.answer("ready\r\n", test::keys::ctrl_c));
  ASSERT_TRUE(pty.wait_for("cancel 1 0\r\n"));
  ASSERT_TRUE(pty.answer("ready\r\n", std::string(test::keys::ctrl_c) + test::keys::ctrl_c));
  ASSERT_TRUE(pty.wait_for("cancel 1 0\r\n"));
  EXPECT_EQ(pty.wait_exit(), 0);
}

}  // namespace
