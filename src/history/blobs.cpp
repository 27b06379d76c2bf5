#include "history/blobs.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "configs/table.h"
#include "scan/expiry.h"
#include "scan/filter.h"
#include "scan/language.h"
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
// The most `git cat-file --batch` processes that read at once.
constexpr std::size_t k_max_readers = 8;

// Texts from git have no name of their own: their language comes with
// them, and the records' paths are not kept.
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
              std::vector<BlobResult>& results,
              const std::vector<const tools::ToolInfo*>& tools)
      : keys_(keys), results_(results), text_(tools) {}

  void scan(Blob& blob) {
    if (!blob.bytes) {
      if (!missing_) missing_ = keys_[blob.index].id;
      return;
    }
    report_.ignores.clear();
    report_.errors.clear();
    report_.files_scanned = 0;
    // A file without an extension whose name names no language: its head
    // may, as the walk reads it.
    const BlobKey& key = keys_[blob.index];
    if (key.config != 0) {
      scan_config(key, *blob.bytes);
    } else {
      model::Language language = key.language;
      if (language == model::Language::other) {
        language = scan::language_of_head(*blob.bytes);
      }
      if (language != model::Language::other) {
        text_.scan(k_blob_name, *blob.bytes, language, report_);
      }
    }
    results_[blob.index] = result_of(report_, text_.problem_tools());
  }

  // A configuration file, read whole whatever its name says of a language
  // (as the walk reads it), under a name of its row: the name tells the
  // scan only whether the head may name a language, which every name of a
  // row with one `*` tells alike.
  void scan_config(const BlobKey& key, std::string_view bytes) {
    const configs::ConfigFileKind& kind =
        configs::k_config_files[key.config - 1];
    configs::ToolMask reading;
    for (std::size_t i = 0; i < kind.tools.size(); ++i) {
      if ((key.config_tools >> i & 1U) != 0) reading.add(kind.tools[i].tool);
    }
    name_.assign(kind.directory);
    if (!name_.empty()) name_ += '/';
    for (const char c : kind.name) {
      if (c != '*') name_ += c;
    }
    text_.scan_config(name_, bytes, key.language, kind, reading, report_);
  }

  // Once the scanner is done: the first blob git lacked, unless an earlier
  // one was taken.
  void take_missing(std::optional<std::string>& missing) {
    if (!missing && missing_) missing = std::move(missing_);
  }

 private:
  const std::vector<BlobKey>& keys_;
  std::vector<BlobResult>& results_;
  scan::TextScanner text_;
  model::Report report_;
  std::optional<std::string> missing_;
  std::string name_;
};

// Which blobs each git process reads: all of a group's in one process, in
// their order, as a file's versions are stored as deltas of each other and
// a process that has just read one reads the next cheaply.
std::vector<std::vector<std::size_t>> shards_of(
    const std::vector<std::uint32_t>& groups, std::size_t count,
    std::size_t readers) {
  std::vector<std::vector<std::size_t>> shards(readers);
  for (std::size_t i = 0; i < count; ++i) {
    shards[groups.empty() ? 0 : groups[i] % readers].push_back(i);
  }
  return shards;
}

std::vector<std::string> ids_of(const std::vector<BlobKey>& keys,
                                const std::vector<std::size_t>& shard) {
  std::vector<std::string> ids;
  ids.reserve(shard.size());
  for (const std::size_t index : shard) ids.push_back(keys[index].id);
  return ids;
}

// The first failure of any thread, kept for the one that waits for them.
class FirstFailure {
 public:
  void keep(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(failure);
  }
  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr failure_;
};

// Reads one shard through its own `git cat-file --batch`, handing the
// blobs to the workers in batches.
std::optional<diff::GitError> read_shard(const diff::GitRepo& repo,
                                         const std::vector<BlobKey>& keys,
                                         const std::vector<std::size_t>& shard,
                                         util::BoundedQueue<Batch>& queue) {
  Batch batch;
  std::size_t batch_bytes = 0;
  auto error = diff::stream_blobs(
      repo, ids_of(keys, shard),
      [&](std::size_t place, std::optional<std::string> bytes) {
        batch_bytes += bytes ? bytes->size() : 0;
        batch.push_back(Blob{shard[place], std::move(bytes)});
        if (batch.size() < k_batch_blobs && batch_bytes < k_batch_bytes) return;
        (void)queue.push(std::exchange(batch, Batch{}));
        batch_bytes = 0;
      });
  if (!batch.empty()) (void)queue.push(std::move(batch));
  return error;
}

// Every shard read by a thread of its own, and scanned by `threads`
// workers; the first git failure.
std::optional<diff::GitError> read_in_parallel(
    const diff::GitRepo& repo, const std::vector<BlobKey>& keys,
    const std::vector<std::vector<std::size_t>>& shards,
    std::vector<BlobScanner>& scanners) {
  util::BoundedQueue<Batch> queue(scanners.size() * k_queue_per_worker);
  FirstFailure failure;
  std::vector<std::thread> workers;
  workers.reserve(scanners.size());
  for (BlobScanner& scanner : scanners) {
    workers.emplace_back([&queue, &scanner, &failure] {
      try {
        while (std::optional<Batch> batch = queue.pop()) {
          for (Blob& blob : *batch) scanner.scan(blob);
        }
      } catch (...) {
        failure.keep(std::current_exception());
        queue.close();
      }
    });
  }
  std::vector<std::optional<diff::GitError>> errors(shards.size());
  std::vector<std::thread> readers;
  readers.reserve(shards.size());
  for (std::size_t i = 0; i < shards.size(); ++i) {
    readers.emplace_back([&, i] {
      try {
        errors[i] = read_shard(repo, keys, shards[i], queue);
      } catch (...) {
        failure.keep(std::current_exception());
        queue.close();
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  queue.close();
  for (std::thread& worker : workers) worker.join();
  failure.rethrow();
  for (std::optional<diff::GitError>& error : errors) {
    if (error) return std::move(error);
  }
  return std::nullopt;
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
    const std::vector<std::uint32_t>& groups, unsigned threads) {
  std::vector<BlobResult> results(keys.size());
  // Every row of the table, whichever the run reports: a result is kept for
  // runs that select others.
  std::vector<const tools::ToolInfo*> tools;
  for (const tools::ToolInfo& tool : tools::k_tools) tools.push_back(&tool);
  std::vector<BlobScanner> scanners;
  scanners.reserve(std::max(threads, 1u));
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) {
    scanners.emplace_back(keys, results, tools);
  }
  std::optional<diff::GitError> error;
  if (threads <= 1) {
    BlobScanner& scanner = scanners.front();
    const std::vector<std::size_t> every = shards_of({}, keys.size(), 1)[0];
    error = diff::stream_blobs(
        repo, ids_of(keys, every),
        [&scanner](std::size_t index, std::optional<std::string> bytes) {
          Blob blob{index, std::move(bytes)};
          scanner.scan(blob);
        });
  } else {
    // git inflates one object at a time: a few processes read at once.
    const std::size_t readers =
        std::clamp<std::size_t>(threads / 2, 1, k_max_readers);
    error = read_in_parallel(repo, keys,
                             shards_of(groups, keys.size(), readers), scanners);
  }
  std::optional<std::string> missing;
  for (BlobScanner& scanner : scanners) scanner.take_missing(missing);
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
