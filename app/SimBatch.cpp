/*
 * Runs many `sim` commands in one process and keeps going when one fails. RunSimBatch reads a
 * line, RunLine parses it and calls the resulting runner, and a nonzero code is turned into an
 * error object on standard output by PrintFailure. While a runner executes, std::cerr writes into
 * a buffer, so the last message of a failed run can serve as its error text. That swap affects the
 * whole process, so runs have to follow one another and not overlap.
 */
#include "SimBatch.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace app {

namespace {

// A line past this is refused without being kept whole.
constexpr std::size_t kMaxLine = 64 * 1024;

// False at the end of the input; *tooLong when the line was cut off.
bool ReadLine(std::istream& in, std::string& line, bool* tooLong) {
  // An overlong line is still read up to its newline, so the next call starts on a fresh line. A
  // last line without a newline counts too: "a\nb" gives a, then b, then false.
  line.clear();
  *tooLong = false;
  // int_type can hold every byte as well as the end marker, so a 0xFF byte is not taken for the
  // end of the input.
  std::istream::int_type c;
  bool any = false;
  while ((c = in.get()) != std::istream::traits_type::eof()) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxLine)
      line.push_back(static_cast<char>(c));
    else
      *tooLong = true;
  }
  return any;
}

std::string LastLine(const std::string& text) {
  // Trailing line breaks are passed over first. For "a\nb\n" end is 2 and the newline before it is
  // at 1, so the result is "b".
  std::size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos) return "";
  std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

void PrintFailure(std::size_t lineNumber, const std::string& error, int exit) {
  nlohmann::ordered_json j;
  j["line"] = lineNumber;
  j["error"] = error;
  j["exit"] = exit;
  // Error text may carry bytes that are not valid UTF-8, on which dump would throw by default;
  // replace substitutes them. endl flushes, so whoever reads the output gets each result at once.
  std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

// Holds std::cerr's output while it lives and passes it on after, so a
// failed run's own message can become its error line.
class CaptureErrors {
 public:
  // Members are built in declaration order, so buffer_ has to stay declared before saved_, whose
  // initialiser hands its buffer to std::cerr.
  CaptureErrors() : saved_(std::cerr.rdbuf(buffer_.rdbuf())) {}
  ~CaptureErrors() { Release(); }
  std::string Release() {
    // A null saved_ means the stream was already restored, so the destructor's call after an
    // explicit Release prints nothing twice.
    if (!saved_) return text_;
    // The old buffer goes back first; otherwise the text written below would land in buffer_
    // again.
    std::cerr.rdbuf(saved_);
    saved_ = nullptr;
    text_ = buffer_.str();
    std::cerr << text_ << std::flush;
    return text_;
  }

 private:
  std::ostringstream buffer_;
  std::streambuf* saved_;
  std::string text_;
};

// One line's run: its exit code, with *error set when it failed.
int RunLine(const std::string& line, const std::function<Runner(CLI::App&)>& addOptions, std::string* error) {
  CLI::App app{"drovix sim", "sim"};
  Runner run = addOptions(app);
  try {
    const std::size_t first = line.find_first_not_of(" \t");
    // Needs a line with something other than blanks and tabs, or first would be npos; RunSimBatch
    // skips blank lines before calling.
    if (line[first] == '{') {
      std::vector<std::string> args;
      if (!ArgumentsFromJson(line, args, error)) return 2;
      // CLI11 takes a vector last argument first.
      std::vector<std::string> reversed(args.rbegin(), args.rend());
      app.parse(reversed);
    } else {
      // false tells CLI11 that the line does not begin with a program name.
      app.parse(line, false);
    }
  } catch (const CLI::CallForHelp&) {
    *error = "--help is no run";
    return 2;
  } catch (const CLI::CallForAllHelp&) {
    *error = "--help-all is no run";
    return 2;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return 2;
  }
  CaptureErrors capture;
  int code = 1;
  try {
    code = run();
  } catch (const std::exception& e) {
    std::cerr << "drovix sim: " << e.what() << "\n";
    code = 1;
  }
  const std::string said = capture.Release();
  if (code != 0) *error = LastLine(said).empty() ? "the run failed" : LastLine(said);
  return code;
}

}  // namespace

bool ArgumentsFromJson(const std::string& line, std::vector<std::string>& args, std::string* error) {
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value
  // instead.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "the line is neither sim's arguments nor a JSON object of them";
    return false;
  }
  // Returns false for null, objects and lists, so a list inside a list is refused.
  auto scalar = [](const nlohmann::json& v, std::string& out) {
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_boolean()) out = v.get<bool>() ? "true" : "false";
    else if (v.is_number()) out = v.dump();
    else return false;
    return true;
  };
  for (const auto& [key, value] : j.items()) {
    std::string text;
    if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i) {
        std::string part;
        if (!scalar(value[i], part)) {
          *error = "\"" + key + "\": a list holds numbers or text";
          return false;
        }
        text += (i ? "," : "") + part;
      }
    } else if (!scalar(value, text)) {
      *error = "\"" + key + "\": takes a number, text, true/false or a list";
      return false;
    }
    // A flag's value rides with it: --solution=true.
    if (value.is_boolean())
      args.push_back("--" + key + "=" + text);
    else
      args.insert(args.end(), {"--" + key, text});
  }
  return true;
}

int RunSimBatch(const std::string& source, const std::function<Runner(CLI::App&)>& addOptions) {
  std::ifstream file;
  if (source != "-") {
    file.open(source);
    if (!file) {
      std::cerr << "drovix sim: --batch: cannot read " << source << "\n";
      return 2;
    }
  }
  std::istream& in = source == "-" ? std::cin : file;
  std::string line;
  bool tooLong = false;
  bool anyFailed = false;
  for (std::size_t number = 1; ReadLine(in, line, &tooLong); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An overlong line is not skipped even when the part kept is blank, so it gets reported. Blank
    // lines still raise number, which keeps it equal to the line's place in the source.
    if (!tooLong && line.find_first_not_of(" \t") == std::string::npos) continue;
    std::string error;
    int code = 2;
    if (tooLong)
      error = "the line is longer than " + std::to_string(kMaxLine) + " bytes";
    else
      code = RunLine(line, addOptions, &error);
    if (code != 0) {
      anyFailed = true;
      PrintFailure(number, error, code);
    }
  }
  // ReadLine returns false for a read failure and for a plain end alike; bad() tells them apart.
  if (in.bad()) {
    std::cerr << "drovix sim: --batch: reading " << source << " failed\n";
    return 1;
  }
  return anyFailed ? 1 : 0;
}

}  // namespace app
