#include "game/world/save_queue.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "vestrel/log.h"

namespace {

// The writes started and not yet finished, in the order they were started, run by a few
// long-lived save threads. Starting a write only queues it: a thread started for each write
// would cost the frame that starts it (a crossing, a click on "Save Game") the thread's creation
// and the joining of finished ones, which now and then take milliseconds.
class SaveQueue {
 public:
  SaveQueue() { ::pthread_atfork(&lockBeforeFork, &unlockAfterFork, &forgetThreadsInChild); }

  ~SaveQueue() { endThreads(); }

  void start(std::vector<Position> chunks, WriteOrder order, std::function<void()> write) {
    std::unique_lock<std::mutex> lock(mutex);
    for (Position position : chunks) ++pending[position];
    Job& job = jobs.emplace_back();
    job.chunks = std::move(chunks);
    job.order = order;
    job.write = std::move(write);
    // A write that must wait for earlier ones is taken up by the thread that finishes the last of
    // them, so no thread is woken or started for it now.
    const bool mayStartNow = mayStart(job);
    if (mayStartNow && !anyThreadIdle() && threads.size() < kMostThreads) startThread(lock);
    if (!threads.empty()) {
      lock.unlock();
      if (mayStartNow) runnable.notify_one();
      return;
    }
    // No save thread runs and none could be started: the write runs here, after the earlier ones
    // (which ran here too).
    job.taken = true;
    finished.wait(lock, [&] { return mayStart(job); });
    run(job, lock);
  }

  void waitFor(Position position) {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return pending.find(position) == pending.end(); });
  }

  std::vector<Position> chunksWritten() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Position> positions;
    for (const auto& [position, writes] : pending) positions.push_back(position);
    return positions;
  }

  void waitForAll() {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return jobs.empty(); });
  }

  void endThreads() {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return jobs.empty(); });
    stopping = true;
    runnable.notify_all();
    std::vector<std::thread> ending;
    ending.swap(threads);
    lock.unlock();
    for (std::thread& thread : ending) thread.join();
    lock.lock();
    stopping = false;
  }

 private:
  struct Job {
    std::vector<Position> chunks;
    WriteOrder order = WriteOrder::AfterWritesOfItsChunks;
    std::function<void()> write;
    bool taken = false;  // a thread is running it
  };

  // Enough for the chunks a diagonal crossing leaves and a save game at once.
  static constexpr size_t kMostThreads = 6;

  void startThread(std::unique_lock<std::mutex>& lock) {
    try {
      threads.emplace_back([this] { work(); });
    } catch (const std::system_error& error) {
      if (!threads.empty()) return;
      lock.unlock();
      vestrel::log(std::string("No thread for a save (") + error.what() + "); writing it now.", vestrel::kYellow, -1);
      lock.lock();
    }
  }

  // A save thread: runs the first write that may start, until the threads are ended.
  void work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      Job* job = nullptr;
      runnable.wait(lock, [&] { return stopping || (job = firstThatMayStart()) != nullptr; });
      if (!job) return;
      job->taken = true;
      run(*job, lock);
    }
  }

  // Runs the job without the lock, then forgets it.
  void run(Job& job, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    {
      // Whatever the write holds (a chunk, the bytes of a save) is released here, before the
      // write counts as finished.
      std::function<void()> write = std::move(job.write);
      write();
    }
    lock.lock();
    for (Position position : job.chunks) {
      auto entry = pending.find(position);
      if (entry != pending.end() && --entry->second == 0) pending.erase(entry);
    }
    jobs.remove_if([&](const Job& each) { return &each == &job; });
    // The writes that waited for this one may start now; this thread takes up one of them.
    finished.notify_all();
    runnable.notify_all();
  }

  // Fewer writes are running than there are save threads. (A write is taken only by a save thread,
  // except when there is none.)
  bool anyThreadIdle() const {
    return static_cast<size_t>(std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.taken; })) <
           threads.size();
  }

  Job* firstThatMayStart() {
    for (Job& job : jobs)
      if (!job.taken && mayStart(job)) return &job;
    return nullptr;
  }

  // Every earlier write that the job comes after has finished.
  bool mayStart(const Job& job) const {
    for (const Job& earlier : jobs) {
      if (&earlier == &job) break;
      if (job.order == WriteOrder::AfterEveryWrite || shareAChunk(earlier, job)) return false;
    }
    return true;
  }

  static bool shareAChunk(const Job& a, const Job& b) {
    for (Position position : a.chunks)
      if (std::find(b.chunks.begin(), b.chunks.end(), position) != b.chunks.end()) return true;
    return false;
  }

  // A forked child has only the thread that forked: the save threads, and the writes they held,
  // stay with the parent. The lock is held across the fork, so the child's copy of the writes is
  // whole.
  static void lockBeforeFork();
  static void unlockAfterFork();
  static void forgetThreadsInChild();

  std::mutex mutex;
  std::condition_variable runnable;  // a write may start, or the threads must end
  std::condition_variable finished;  // a write finished
  std::map<Position, int> pending;  // unfinished writes per chunk position
  std::list<Job> jobs;              // a list, so a running write's Job stays where it is
  std::vector<std::thread> threads;
  bool stopping = false;
};

SaveQueue& saveQueue() {
  static SaveQueue queue;
  return queue;
}

void SaveQueue::lockBeforeFork() { saveQueue().mutex.lock(); }

void SaveQueue::unlockAfterFork() { saveQueue().mutex.unlock(); }

// The child's conditions are made anew: they still count the parent's waiting save threads, and
// waking those would wait for them without end.
void SaveQueue::forgetThreadsInChild() {
  SaveQueue& queue = saveQueue();
  new (&queue.runnable) std::condition_variable;
  new (&queue.finished) std::condition_variable;
  // The handles name threads of the parent: they are dropped, never joined.
  new (&queue.threads) std::vector<std::thread>;
  queue.jobs.clear();
  queue.pending.clear();
  queue.mutex.unlock();
}

}  // namespace

void startOrderedWrite(std::vector<Position> chunks, WriteOrder order, std::function<void()> write) {
  saveQueue().start(std::move(chunks), order, std::move(write));
}

void waitForChunkSave(Position position) { saveQueue().waitFor(position); }

std::vector<Position> chunksBeingWritten() { return saveQueue().chunksWritten(); }

void waitForPendingSaves() { saveQueue().waitForAll(); }

void endSaveThreads() { saveQueue().endThreads(); }
