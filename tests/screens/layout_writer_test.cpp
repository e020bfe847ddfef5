// The writer of the window layout: whatever is being written meanwhile, the file ends with the last
// layout asked for. The file writes are held as a slow disk would hold them.
#include "game/screens/layout_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "game/world/save_queue.h"

namespace {

// A disk that holds the write of one layout until it is let go, and keeps what lands, in order.
class HeldDisk {
 public:
  explicit HeldDisk(std::string held) : held(std::move(held)) {}

  bool write(const std::string& text, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex);
    if (text == held) {
      holding = true;
      changed.notify_all();
      changed.wait(lock, [this] { return letGo; });
    }
    if (failuresToCome > 0) {
      --failuresToCome;
      error = "No space left on device";
      return false;
    }
    landed.push_back(text);
    return true;
  }

  void waitUntilHolding() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return holding; });
  }

  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    letGo = true;
    changed.notify_all();
  }

  LayoutWriter::FileWrite asFileWrite() {
    return [this](const std::string&, const std::string& text, std::string& error) { return write(text, error); };
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::string held;
  bool holding = false;
  bool letGo = false;
  int failuresToCome = 0;
  std::vector<std::string> landed;
};

const std::string kMenuOpen = "[Window][Menu]\nPos=570,150\nSize=200,90\nCollapsed=0\n";
const std::string kMenuCollapsed = "[Window][Menu]\nPos=570,150\nSize=200,90\nCollapsed=1\n";

// The player collapses the menu and opens it again while the collapsed layout is on its way to a
// slow disk: the open menu, asked for last, lands last.
TEST(LayoutWriterTest, GoingBackToTheLayoutWrittenBeforeLandsAfterTheWriteUnderWay) {
  HeldDisk disk(kMenuCollapsed);
  LayoutWriter writer(disk.asFileWrite());
  writer.write(kMenuOpen);
  waitForPendingSaves();
  writer.write(kMenuCollapsed);
  disk.waitUntilHolding();
  writer.write(kMenuOpen);
  disk.release();
  waitForPendingSaves();
  EXPECT_EQ(disk.landed, (std::vector<std::string>{kMenuOpen, kMenuCollapsed, kMenuOpen}));
}

// A layout asked for again while it is the one being written is written once.
TEST(LayoutWriterTest, TheLayoutUnderWayAskedForAgainIsWrittenOnce) {
  HeldDisk disk(kMenuCollapsed);
  LayoutWriter writer(disk.asFileWrite());
  writer.write(kMenuCollapsed);
  disk.waitUntilHolding();
  writer.write(kMenuCollapsed);
  disk.release();
  waitForPendingSaves();
  EXPECT_EQ(disk.landed, std::vector<std::string>{kMenuCollapsed});
}

// A layout whose write failed is written when it is asked for again, once the disk takes it.
TEST(LayoutWriterTest, ALayoutWhoseWriteFailedIsWrittenWhenAskedForAgain) {
  HeldDisk disk("");
  disk.failuresToCome = 1;
  LayoutWriter writer(disk.asFileWrite());
  writer.write(kMenuOpen);
  waitForPendingSaves();
  EXPECT_TRUE(disk.landed.empty());
  writer.write(kMenuOpen);
  waitForPendingSaves();
  EXPECT_EQ(disk.landed, std::vector<std::string>{kMenuOpen});
}

}  // namespace
