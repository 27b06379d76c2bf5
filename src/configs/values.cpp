#include "configs/values.h"

#include <algorithm>
#include <utility>

namespace hushtally::configs {

using util::jsonc::Kind;
using util::jsonc::Value;

namespace {

void render_into(const Value& value, std::string& out) {
  switch (value.kind) {
    case Kind::null:
      out += "null";
      return;
    case Kind::boolean:
    case Kind::number:
      out += value.text;
      return;
    case Kind::string:
      out += '"';
      for (const char c : value.text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      out += '"';
      return;
    case Kind::array:
      out += '[';
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) out += ", ";
        render_into(value.items[i], out);
      }
      out += ']';
      return;
    case Kind::object:
      out += value.members.empty() ? "{}" : "{...}";
      return;
    case Kind::unread:
      out += "...";
      return;
  }
}

}  // namespace

std::string render(const Value& value) {
  std::string out;
  render_into(value, out);
  return out;
}

Justifications justifications_of(
    const std::vector<util::jsonc::Comment>& list) {
  Justifications found;
  for (const util::jsonc::Comment& comment : list) {
    found.add(comment.at.line, comment.text, comment.own_line);
  }
  return found;
}

void Recorder::record(model::Tool tool, util::jsonc::Place at,
                      std::vector<std::string> rules,
                      std::vector<std::string> files, std::string raw) {
  model::Suppression s = config_suppression(tool, file_, at.line, at.column);
  s.rules = std::move(rules);
  s.files = std::move(files);
  s.raw = std::move(raw);
  s.reason = reasons_.reason_for(at.line);
  out_.suppressions.push_back(std::move(s));
}

tools::ScanResult Recorder::take() {
  std::stable_sort(
      out_.suppressions.begin(), out_.suppressions.end(),
      [](const model::Suppression& a, const model::Suppression& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
      });
  return std::move(out_);
}

void Recorder::problem(util::jsonc::Place at, std::string_view message) {
  out_.problems.push_back(config_problem(file_, at.line, at.column, message));
}

void Recorder::unread(const Value& value, std::string_view what) {
  std::string message = "could not read ";
  message += what;
  message += ": ";
  message += value.text;
  problem(value.at, message);
}

std::vector<std::string> patterns_of(const Value& value, Recorder& recorder,
                                     std::string_view what) {
  std::vector<std::string> found;
  const auto take = [&](const Value& item, auto& self) -> void {
    if (item.kind == Kind::string) {
      found.push_back(item.text);
    } else if (item.kind == Kind::array && &item != &value) {
      std::string all;
      for (const Value& inner : item.items) {
        if (inner.kind != Kind::string) {
          self(inner, self);
          continue;
        }
        if (!all.empty()) all += " && ";
        all += inner.text;
      }
      if (!all.empty()) found.push_back(std::move(all));
    } else if (item.kind == Kind::unread) {
      recorder.unread(item, what);
    } else {
      recorder.problem(item.at, std::string(what) +
                                    " holds a value that is "
                                    "no pattern");
    }
  };
  if (value.kind == Kind::array) {
    for (const Value& item : value.items) take(item, take);
  } else {
    take(value, take);
  }
  return found;
}

void parse_problem(Recorder& recorder, const util::jsonc::Error& error,
                   std::string_view format) {
  std::string message = "not ";
  message += format;
  message += ": ";
  message += error.message;
  recorder.problem(error.at, message);
}

}  // namespace hushtally::configs
