#include "game/world/chunk_saves.h"

#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "game/world/chunk.h"
#include "vestrel/log.h"

namespace {

// The save threads still to be joined and the number of running saves per chunk position.
class PendingSaves {
 public:
  ~PendingSaves() { waitForAll(); }

  void start(std::shared_ptr<Chunk> chunk) {
    Position position{chunk->x, chunk->y};
    std::lock_guard<std::mutex> lock(mutex);
    joinFinished();
    ++running[position];
    Job& job = jobs.emplace_back();
    job.position = position;
    try {
      // The thread gets a copy: if it cannot start, the chunk is still here to be written.
      job.thread = std::thread([this, &job, saved = chunk]() mutable {
        saveChunkThread(std::move(saved));
        finish(job);
      });
      chunk.reset();
    } catch (const std::system_error& error) {
      vestrel::log(std::string("No thread for a chunk save (") + error.what() + "); saving it now.",
                   vestrel::kYellow, -1);
      jobs.pop_back();
      forget(position);
      saveChunkThread(std::move(chunk));
    }
  }

  void waitFor(Position position) {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return running.find(position) == running.end(); });
  }

  void waitForAll() {
    std::list<Job> finished;
    {
      std::unique_lock<std::mutex> lock(mutex);
      done.wait(lock, [&] { return running.empty(); });
      finished.swap(jobs);
    }
    for (Job& job : finished) job.thread.join();
  }

 private:
  struct Job {
    Position position;
    std::thread thread;
    bool finished = false;
  };

  void finish(Job& job) {
    std::lock_guard<std::mutex> lock(mutex);
    job.finished = true;
    forget(job.position);
    done.notify_all();
  }

  void forget(Position position) {
    auto entry = running.find(position);
    if (entry != running.end() && --entry->second == 0) running.erase(entry);
  }

  // Threads that have marked themselves finished only have to return; joining them is quick.
  void joinFinished() {
    for (auto job = jobs.begin(); job != jobs.end();) {
      if (!job->finished) {
        ++job;
        continue;
      }
      job->thread.join();
      job = jobs.erase(job);
    }
  }

  std::mutex mutex;
  std::condition_variable done;
  std::map<Position, int> running;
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

void startChunkSave(std::shared_ptr<Chunk> chunk) { pendingSaves().start(std::move(chunk)); }

void waitForChunkSave(Position position) { pendingSaves().waitFor(position); }

void waitForPendingSaves() { pendingSaves().waitForAll(); }
