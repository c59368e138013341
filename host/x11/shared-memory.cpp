#include "host/x11/shared-memory.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // the same, where the C library's headers predate it
#endif

// What the preparing thread writes is read once it has been joined.
struct Prepared {
  bool threaded = false;
  pthread_t thread{};
  size_t bytes = 0;
  int id = -1;
  void* memory = nullptr;
};
Prepared prepared;

void* MakeSegment(void*) {
  const int id = shmget(IPC_PRIVATE, prepared.bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* memory = shmat(id, nullptr, 0);
  shmctl(id, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) return nullptr;
  SupplyPages(memory, prepared.bytes);
  prepared.id = id;
  prepared.memory = memory;
  return nullptr;
}
}  // namespace

void SupplyPages(void* block, size_t bytes) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(block) + bytes;
  if (madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite) != 0) {
    std::memset(block, 0, bytes);
  }
}

void ExpectSharedMemory(size_t bytes) {
  prepared.bytes = bytes;
}

void PrepareSharedMemory() {
  if (prepared.threaded || prepared.bytes == 0) return;
  // The program's signals stay with its main thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  prepared.threaded = pthread_create(&prepared.thread, nullptr, MakeSegment, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool TakeSharedMemory(size_t bytes, int& id, void*& memory) {
  if (!prepared.threaded) return false;
  pthread_join(prepared.thread, nullptr);
  prepared.threaded = false;
  if (prepared.memory == nullptr) return false;
  const bool fits = bytes == prepared.bytes;
  if (fits) {
    id = prepared.id;
    memory = prepared.memory;
  } else {
    shmdt(prepared.memory);
  }
  prepared.memory = nullptr;
  return fits;
}
