/*
 * Reformats the game's one-line level text in a single pass, tracking open brackets on a stack to
 * decide where lines break. Only whitespace outside strings is added, so the parsed values stay
 * the same. For example, {"a":[1,2]} puts "a" on its own line, and 1 and 2 each on a line below
 * it.
 */
#include "LevelText.h"

#include <vector>

#include "game/level/LevelParser.h"

namespace levelgen {

std::string LevelText(const game::ReadData& level) {
  const std::string flat = game::FormatLevel(level);
  std::string out;
  out.reserve(flat.size() + 1024);
  std::vector<char> open;  // the brackets we are inside
  bool inString = false;
  // The root's members one per line; the entries of a member's list one per line.
  auto memberList = [&] { return open.size() == 2 && open[0] == '{' && open[1] == '['; };
  for (std::size_t i = 0; i < flat.size(); ++i) {
    const char c = flat[i];
    if (inString) {
      out += c;
      inString = c != '"';
      continue;
    }
    const bool empty = i + 1 < flat.size() && (flat[i + 1] == ']' || flat[i + 1] == '}');
    switch (c) {
      case '"':
        inString = true;
        out += c;
        break;
      case '{':
      case '[':
        out += c;
        open.push_back(c);
        if (open.size() == 1) out += "\n  ";
        if (memberList() && !empty) out += "\n    ";
        break;
      case '}':
      case ']':
        if (open.size() == 1) out += "\n";
        // Runs before the pop, while the closing list still counts as open; an empty list stays as
        // [].
        if (memberList() && i > 0 && flat[i - 1] != '[') out += "\n  ";
        out += c;
        open.pop_back();
        break;
      case ',':
        out += c;
        if (open.size() == 1) out += "\n  ";
        if (memberList()) out += "\n    ";
        break;
      case ':':
        out += c;
        if (open.size() == 1) out += ' ';
        break;
      default:
        out += c;
    }
  }
  out += '\n';
  return out;
}

}  // namespace levelgen
