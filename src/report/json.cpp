#include "report/json.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "report/fields.h"
#include "tools/registry.h"
#include "util/json_writer.h"

namespace hushtally::report {
namespace {

void write_suppression(util::JsonWriter& json, const model::Suppression& s) {
  json.begin_object();
  json.key("tool");
  json.string(tools::name_of(s.tool));
  json.key("scope");
  json.string(model::name_of(s.scope));
  write_rules_and_reason(json, s);
  json.key("path");
  json.string(s.path);
  json.key("line");
  json.number(s.line);
  json.key("end_line");
  json.number(s.end_line);
  json.key("column");
  json.number(s.column);
  json.key("raw");
  json.string(s.raw);
  write_suppressed(json, s.suppressed);
  if (s.change) {
    json.key("change");
    json.string(model::name_of(*s.change));
  }
  json.end_object();
}

void write_error(util::JsonWriter& json, const model::ScanError& error) {
  json.begin_object();
  json.key("path");
  json.string(error.path);
  json.key("message");
  json.string(error.message);
  json.end_object();
}

// Suppressions laid out per thread at a time, and threads per round.
constexpr std::size_t k_slice = 2048;

// Writes the suppressions into the array `json` has open, `threads` slices
// at a time laid out at once, each into its own text, written in order.
void write_in_parallel(util::JsonWriter& json,
                       const std::vector<model::Suppression>& ignores,
                       unsigned threads) {
  // Each text keeps its memory from round to round: a fresh one would be
  // faulted in afresh every time.
  class Text final : public util::Writer {
   public:
    std::error_code write(std::string_view bytes) override {
      text.append(bytes);
      return {};
    }
    std::error_code flush() override { return {}; }
    std::string text;
  };
  std::vector<Text> texts(threads);
  for (std::size_t round = 0; round < ignores.size();
       round += k_slice * threads) {
    const auto slice = [&](std::size_t i) {
      const std::size_t begin = round + i * k_slice;
      const std::size_t end = std::min(ignores.size(), begin + k_slice);
      texts[i].text.clear();
      if (begin >= end) return;
      // Two levels deep: the document's object, then its "ignores" array.
      util::JsonWriter part(texts[i], 2, begin == 0);
      for (std::size_t k = begin; k < end; ++k) {
        write_suppression(part, ignores[k]);
      }
      (void)part.finish_fragment();
    };
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i) workers.emplace_back(slice, i);
    slice(0);
    for (std::thread& worker : workers) worker.join();
    for (const Text& text : texts) {
      json.elements(text.text, !text.text.empty());
      if (json.error()) return;
    }
  }
}

}  // namespace

std::error_code render_json(const model::Report& report, util::Writer& out,
                            unsigned threads) {
  util::JsonWriter json(out);
  json.begin_object();
  json.key("version");
  json.number(report.version);
  json.key("ignores");
  json.begin_array();
  if (threads > 1 && report.ignores.size() > 2 * k_slice) {
    write_in_parallel(json, report.ignores, threads);
    if (json.error()) return json.error();
  } else {
    for (const model::Suppression& suppression : report.ignores) {
      write_suppression(json, suppression);
      if (json.error()) return json.error();
    }
  }
  json.end_array();
  json.key("errors");
  json.begin_array();
  for (const model::ScanError& error : report.errors) {
    write_error(json, error);
    if (json.error()) return json.error();
  }
  json.end_array();
  json.end_object();
  return json.finish();
}

}  // namespace hushtally::report
