#include "game/world/chunk_saves.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "game/world/chunk.h"
#include "vestrel/log.h"

namespace {

// The writes started and not yet joined, in the order they were started, and the number of
// unfinished writes per chunk position.
class PendingSaves {
 public:
  ~PendingSaves() { waitForAll(); }

  void start(std::vector<Position> chunks, WriteOrder order, std::function<void()> write) {
    std::unique_lock<std::mutex> lock(mutex);
    joinFinished();
    for (Position position : chunks) ++pending[position];
    ++unfinished;
    Job& job = jobs.emplace_back();
    job.chunks = std::move(chunks);
    job.order = order;
    // The job keeps the write: if no thread can start, it is still here to be run.
    job.write = std::move(write);
    try {
      job.thread = std::thread([this, &job] { run(job); });
      return;
    } catch (const std::system_error& error) {
      lock.unlock();
      vestrel::log(std::string("No thread for a save (") + error.what() + "); writing it now.", vestrel::kYellow, -1);
    }
    run(job);
  }

  void waitFor(Position position) {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return pending.find(position) == pending.end(); });
  }

  void waitForAll() {
    std::list<Job> finished;
    {
      std::unique_lock<std::mutex> lock(mutex);
      done.wait(lock, [&] { return unfinished == 0; });
      finished.swap(jobs);
    }
    for (Job& job : finished)
      if (job.thread.joinable()) job.thread.join();
  }

 private:
  struct Job {
    std::vector<Position> chunks;
    WriteOrder order = WriteOrder::AfterWritesOfItsChunks;
    std::function<void()> write;
    std::thread thread;  // none when the write ran on the thread that started it
    bool finished = false;
  };

  void run(Job& job) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      done.wait(lock, [&] { return mayStart(job); });
    }
    {
      // Whatever the write holds (a chunk, the bytes of a save) is released here, before the
      // write counts as finished.
      std::function<void()> write = std::move(job.write);
      write();
    }
    finish(job);
  }

  // Every earlier write that the job comes after has finished.
  bool mayStart(const Job& job) const {
    for (const Job& earlier : jobs) {
      if (&earlier == &job) break;
      if (earlier.finished) continue;
      if (job.order == WriteOrder::AfterEveryWrite || shareAChunk(earlier, job)) return false;
    }
    return true;
  }

  static bool shareAChunk(const Job& a, const Job& b) {
    for (Position position : a.chunks)
      if (std::find(b.chunks.begin(), b.chunks.end(), position) != b.chunks.end()) return true;
    return false;
  }

  void finish(Job& job) {
    std::lock_guard<std::mutex> lock(mutex);
    job.finished = true;
    --unfinished;
    for (Position position : job.chunks) {
      auto entry = pending.find(position);
      if (entry != pending.end() && --entry->second == 0) pending.erase(entry);
    }
    done.notify_all();
  }

  // Threads that have marked themselves finished only have to return; joining them is quick.
  void joinFinished() {
    for (auto job = jobs.begin(); job != jobs.end();) {
      if (!job->finished) {
        ++job;
        continue;
      }
      if (job->thread.joinable()) job->thread.join();
      job = jobs.erase(job);
    }
  }

  std::mutex mutex;
  std::condition_variable done;  // a write finished
  std::map<Position, int> pending;
  int unfinished = 0;
  std::list<Job> jobs;  // a list, so a running thread's Job stays where it is
};

PendingSaves& pendingSaves() {
  static PendingSaves saves;
  return saves;
}

}  // namespace

void saveChunkThread(std::shared_ptr<Chunk> chunk) {
  chunk->saveToFile();
  chunk.reset();
}

void startChunkSave(std::shared_ptr<Chunk> chunk) {
  const Position position{chunk->x, chunk->y};
  startOrderedWrite({position}, WriteOrder::AfterWritesOfItsChunks,
                    [chunk = std::move(chunk)]() mutable { saveChunkThread(std::move(chunk)); });
}

void startOrderedWrite(std::vector<Position> chunks, WriteOrder order, std::function<void()> write) {
  pendingSaves().start(std::move(chunks), order, std::move(write));
}

void waitForChunkSave(Position position) { pendingSaves().waitFor(position); }

void waitForPendingSaves() { pendingSaves().waitForAll(); }
