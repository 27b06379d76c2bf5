#include "history/blobs.h"

#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "history/cache.h"
#include "scan/expiry.h"
#include "scan/filter.h"
#include "scan/pipeline.h"
#include "tools/registry.h"
#include "util/queue.h"

namespace hushtally::history {
namespace {

// Blobs travel to the workers in batches, as files do in a scan: one
// hand-over per blob would cost more than scanning a small one.
constexpr std::size_t k_batch_blobs = 64;
constexpr std::size_t k_batch_bytes = 1 << 20;
constexpr std::size_t k_queue_per_worker = 4;

// Texts from git have no name of their own; one without an extension
// takes its language from its shebang line, as such a file does.
constexpr std::string_view k_blob_name = "blob";

struct Blob {
  std::size_t index = 0;
  std::optional<std::string> bytes;
};

using Batch = std::vector<Blob>;

// Scans blobs into their results, one after another.
class BlobScanner {
 public:
  BlobScanner(const std::vector<BlobKey>& keys,
              std::vector<BlobResult>& results, const BlobCache* cache,
              const std::vector<const tools::ToolInfo*>& tools)
      : keys_(keys), results_(results), cache_(cache), text_(tools) {}

  void scan(Blob& blob) {
    if (!blob.bytes) {
      if (!missing_) missing_ = keys_[blob.index].id;
      return;
    }
    report_.ignores.clear();
    report_.errors.clear();
    report_.files_scanned = 0;
    text_.scan(k_blob_name, *blob.bytes, keys_[blob.index].language, report_);
    BlobResult& result = results_[blob.index];
    result = result_of(report_, text_.problem_tools());
    if (cache_ == nullptr) return;
    if (auto problem = cache_->store(keys_[blob.index], result)) {
      if (!problem_) problem_ = std::move(*problem);
    }
  }

  // Once the scanner is done: the first blob git lacked and the first
  // failed store, unless earlier ones were taken.
  void take_notes(std::optional<std::string>& missing,
                  std::optional<std::string>& problem) {
    if (!missing && missing_) missing = std::move(missing_);
    if (!problem && problem_) problem = std::move(problem_);
  }

 private:
  const std::vector<BlobKey>& keys_;
  std::vector<BlobResult>& results_;
  const BlobCache* cache_;
  scan::TextScanner text_;
  model::Report report_;
  std::optional<std::string> missing_;
  std::optional<std::string> problem_;
};

std::vector<std::string> ids_of(const std::vector<BlobKey>& keys) {
  std::vector<std::string> ids;
  ids.reserve(keys.size());
  for (const BlobKey& key : keys) ids.push_back(key.id);
  return ids;
}

}  // namespace

BlobResult result_of(const model::Report& report,
                     const std::vector<model::Tool>& problem_tools) {
  BlobResult result;
  result.scanned = report.files_scanned > 0;
  result.records.reserve(report.ignores.size());
  // Neither kind depends on the day it is judged on.
  const util::CivilDate any_day{};
  for (const model::Suppression& s : report.ignores) {
    result.records.push_back(BlobRecord{
        s.tool, !scan::is_of_kind(s, scan::Kind::unjustified, any_day),
        scan::is_of_kind(s, scan::Kind::blanket, any_day),
        s.reason ? scan::expiry_of(*s.reason) : std::nullopt, s.rules});
  }
  for (std::size_t i = 0; i < report.errors.size(); ++i) {
    result.errors.push_back(BlobError{i < problem_tools.size()
                                          ? std::optional(problem_tools[i])
                                          : std::nullopt,
                                      report.errors[i].message});
  }
  return result;
}

util::Result<std::vector<BlobResult>, diff::GitError> scan_blobs(
    const diff::GitRepo& repo, const std::vector<BlobKey>& keys,
    unsigned threads, const BlobCache* cache,
    std::optional<std::string>& cache_problem) {
  std::vector<BlobResult> results(keys.size());
  // Every tool, whichever the run reports: a result is kept for runs that
  // select others.
  const std::vector<const tools::ToolInfo*> tools = tools::select_tools({});
  std::optional<std::string> missing;
  std::optional<diff::GitError> error;
  if (threads <= 1) {
    BlobScanner scanner(keys, results, cache, tools);
    error = diff::stream_blobs(
        repo, ids_of(keys),
        [&scanner](std::size_t index, std::optional<std::string> bytes) {
          Blob blob{index, std::move(bytes)};
          scanner.scan(blob);
        });
    scanner.take_notes(missing, cache_problem);
  } else {
    util::BoundedQueue<Batch> queue(threads * k_queue_per_worker);
    std::vector<BlobScanner> scanners;
    scanners.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
      scanners.emplace_back(keys, results, cache, tools);
    }
    std::exception_ptr failure;
    std::mutex failure_mutex;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
      workers.emplace_back([&queue, &scanners, &failure, &failure_mutex, i] {
        try {
          while (std::optional<Batch> batch = queue.pop()) {
            for (Blob& blob : *batch) scanners[i].scan(blob);
          }
        } catch (...) {
          {
            const std::lock_guard lock(failure_mutex);
            if (!failure) failure = std::current_exception();
          }
          queue.close();
        }
      });
    }
    Batch batch;
    std::size_t batch_bytes = 0;
    try {
      error = diff::stream_blobs(
          repo, ids_of(keys),
          [&](std::size_t index, std::optional<std::string> bytes) {
            batch_bytes += bytes ? bytes->size() : 0;
            batch.push_back(Blob{index, std::move(bytes)});
            if (batch.size() < k_batch_blobs && batch_bytes < k_batch_bytes) {
              return;
            }
            (void)queue.push(std::exchange(batch, Batch{}));
            batch_bytes = 0;
          });
      if (!batch.empty()) (void)queue.push(std::move(batch));
    } catch (...) {
      const std::lock_guard lock(failure_mutex);
      if (!failure) failure = std::current_exception();
    }
    queue.close();
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
    for (BlobScanner& scanner : scanners) {
      scanner.take_notes(missing, cache_problem);
    }
  }
  if (error) return util::fail(std::move(*error));
  if (missing) {
    return util::fail(diff::GitError{diff::GitErrorKind::failed,
                                     "`git cat-file --batch` found no blob " +
                                         *missing + ", which the history names",
                                     std::nullopt});
  }
  return results;
}

}  // namespace hushtally::history
