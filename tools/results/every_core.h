#pragma once
// Many files at once: reading a share is mostly waiting for the network, and
// parsing keeps a core busy, so the files are spread over the cores.
#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// Up to eight threads, no more than there are jobs.
inline std::size_t WorkersFor(std::size_t count) {
  return std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Calls job(worker, i) once for every i below count, on WorkersFor(count)
// threads numbered from 0, and returns when all are done: each worker may
// gather into something of its own, without a lock.
template <typename Job>
void OnEveryWorker(std::size_t count, const Job& job) {
  const std::size_t workers = WorkersFor(count);
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w)
    threads.emplace_back([&, w] {
      for (std::size_t i = w; i < count; i += workers) job(w, i);
    });
  for (std::thread& t : threads) t.join();
}

// Calls job(i) once for every i below count, on up to eight threads, and
// returns when all are done.
template <typename Job>
void OnEveryCore(std::size_t count, const Job& job) {
  OnEveryWorker(count, [&](std::size_t, std::size_t i) { job(i); });
}
