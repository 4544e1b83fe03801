// Transactions of the store: all of a group of writes or none of it, even when
// the writer throws or is killed in the middle, and nested groups.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/store/store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder and opens one or more Store objects on the same path in
// it, so a second or reopened store shows what was really committed, not just what the writer
// sees. Writes are grouped in two ways: a Transaction object, which needs commit() before its
// scope ends, or transaction() with a callable, which commits on a normal return and undoes the
// group and passes the exception on when the callable throws.
class StoreTransactionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "vexo-store-tx-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string file() const { return (fs::path(folder_) / "prefs.sqlite").string(); }

  std::string folder_;
};

TEST_F(StoreTransactionTest, CommittedWritesAppearTogetherForOtherConnections) {
  Store writer(file());
  Store reader(file());
  writer.set_int("TotalCoins", 5);
  {
    Store::Transaction t(writer);
    writer.set_int("TotalCoins", 10000);
    writer.set_string("Track_01_Lead", "AAA,75000,,75000,");
    // The writer sees its own writes at once; nobody else does before the commit.
    EXPECT_EQ(writer.get_int("TotalCoins"), 10000);
    EXPECT_EQ(reader.get_int("TotalCoins"), 5);
    EXPECT_FALSE(reader.has_key("Track_01_Lead"));
    t.commit();
  }
  EXPECT_EQ(reader.get_int("TotalCoins"), 10000);
  EXPECT_EQ(reader.get_string("Track_01_Lead"), "AAA,75000,,75000,");
}

TEST_F(StoreTransactionTest, AnExceptionOrAMissingCommitUndoesEveryWrite) {
  Store store(file());
  store.set_int("TotalCoins", 7);
  EXPECT_THROW(store.transaction([&] {
    store.set_int("TotalCoins", 10000);
    store.set_string("PP_1_Pad_Left", "Joystick1Axis1");
    // Deleting after overwriting makes the rollback bring back the 7 from before the group, not
    // the 10000 written inside it.
    store.delete_key("TotalCoins");
    throw std::runtime_error("killed");
  }),
               std::runtime_error);
  {
    // No commit() is called, so leaving the scope has to drop the write.
    Store::Transaction dropped(store);
    store.set_string("PP_1_Desktop_Left", "LeftArrow");
  }
  Store reopened(file());
  EXPECT_EQ(reopened.get_int("TotalCoins"), 7);
  EXPECT_FALSE(reopened.has_key("PP_1_Pad_Left"));
  EXPECT_FALSE(reopened.has_key("PP_1_Desktop_Left"));
  // The store stays usable after a rollback.
  store.set_int("TotalCoins", 8);
  EXPECT_EQ(reopened.get_int("TotalCoins"), 8);
}

TEST_F(StoreTransactionTest, NestedTransactionsCommitWithTheOuterOneAndRollBackAlone) {
  Store store(file());
  store.transaction([&] {
    store.set_int("Outer", 1);
    // An inner group that fails undoes only itself.
    EXPECT_THROW(store.transaction([&] {
      store.set_int("InnerFailed", 1);
      throw std::runtime_error("inner");
    }),
                 std::runtime_error);
    store.transaction([&] { store.set_int("InnerKept", 1); });
    EXPECT_TRUE(store.has_key("InnerKept"));
  });
  EXPECT_EQ(store.get_int("Outer"), 1);
  EXPECT_EQ(store.get_int("InnerKept"), 1);
  EXPECT_FALSE(store.has_key("InnerFailed"));

  // An inner commit is kept only if the outer one commits too.
  EXPECT_THROW(store.transaction([&] {
    store.transaction([&] { store.set_int("InnerOfFailedOuter", 1); });
    throw std::runtime_error("outer");
  }),
               std::runtime_error);
  // A fresh Store reads the file, so the answer does not depend on any state held by the one that
  // rolled back.
  EXPECT_FALSE(Store(file()).has_key("InnerOfFailedOuter"));
}

// SIGKILL runs no destructors, so Transaction cannot clean up here: the next Store to open the
// file must find only committed data.
TEST_F(StoreTransactionTest, AWriterKilledInsideATransactionLeavesNoneOfItsWrites) {
  {
    // The scope ends this Store before fork(), so the child does not inherit a live one.
    Store before(file());
    before.set_int("TotalCoins", 42);
  }
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    try {
      Store store(file());
      Store::Transaction t(store);
      for (int i = 0; i < 36; ++i) store.set_string("PP_key_" + std::to_string(i), "value");
      store.set_int("TotalCoins", 10000);
      // The byte goes out only after all 37 writes, so the parent's kill lands while the
      // transaction is open.
      if (write(pipe_fds[1], "R", 1) != 1) _exit(2);
      pause();  // killed here, before the commit
    } catch (...) {
      // _exit keeps the child from returning into the test runner, where TearDown would delete the
      // folder the parent still needs.
      _exit(1);
    }
    _exit(3);
  }
  // With the parent's write end closed, read() returns 0 if the child exits early instead of
  // blocking forever.
  close(pipe_fds[1]);
  char ready = 0;
  const bool got_ready = read(pipe_fds[0], &ready, 1) == 1;
  kill(child, SIGKILL);
  int status = 0;
  // The child is reaped before the assertions, so a failing one leaves no process behind.
  waitpid(child, &status, 0);
  close(pipe_fds[0]);
  ASSERT_TRUE(got_ready) << "the writer failed before its writes";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  Store after(file());
  EXPECT_EQ(after.get_int("TotalCoins"), 42);
  for (int i = 0; i < 36; ++i) EXPECT_FALSE(after.has_key("PP_key_" + std::to_string(i))) << i;
}

TEST_F(StoreTransactionTest, FirstReportIsTrueOncePerTopicAndStore) {
  Store a(file());
  Store b(file());
  EXPECT_TRUE(a.first_report("Which_GameMode"));
  EXPECT_FALSE(a.first_report("Which_GameMode"));
  EXPECT_TRUE(a.first_report("PP_1_Desktop_Left"));
  // What was reported is kept per Store object, not in the shared file: b still answers true after
  // a has reported the topic.
  EXPECT_TRUE(b.first_report("Which_GameMode"));
}

}  // namespace
}  // namespace engine
