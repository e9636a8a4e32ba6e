/*
 * Turns replay text into commands, or into one error that names the file. ScriptLines cuts the
 * text into numbered lines and their words; Parse picks the command by the first word and reads
 * the rest as its arguments. ReadFile loads the text from disk and passes its path on as the name
 * used in errors. A ScriptLine holds views into the caller's text, so that text must outlive it.
 */
#include "game/player/Replay.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/platform/FloatChars.h"
#include "engine/platform/RegularFile.h"

// The reading half of replays: text to commands, apart from the player so the reader can be
// built (and fuzzed) on its own.

namespace velmora {
namespace {

// A carriage return separates words too, so a line ending in "\r\n" reads like one ending in "\n":
// "wait 5\r" gives "wait" and "5".
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // Trailing blanks leave j equal to i, so no empty word is ever added and callers may read a
    // word's first character.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// The whole word must be used up, so "12px" is refused although it starts with a number.
bool Number(std::string_view word, float& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = eng::FloatFromChars(word.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Accepts 0 to kMaxFrames. "-1" parses but fails the range, and a value too big for an int fails
// through ec. After "12x" out already holds 12, so callers must go by the result.
bool Count(std::string_view word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0 && out <= Replay::kMaxFrames;
}

}  // namespace

std::string ScriptLine::Error(std::string_view fileName, std::string_view what) const {
  std::ostringstream s;
  s << fileName << ":" << number << ": " << what;
  return s.str();
}

std::vector<ScriptLine> Replay::ScriptLines(std::string_view text) {
  std::vector<ScriptLine> lines;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first word, which would then match no command
  // or comment.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank lines and comments are dropped, so errors give the number an editor
    // shows.
    ++number;
    std::vector<std::string_view> w = Words(line);
    if (!w.empty() && w[0].front() != '#') lines.push_back({number, line, std::move(w)});
    // A newline that was found lies before text.size(), so the two are equal only on the last
    // line.
    if (end == text.size()) break;
  }
  return lines;
}

ReplayParse Replay::Parse(std::string_view text, std::string_view fileName) {
  ReplayParse result;
  for (const ScriptLine& script : ScriptLines(text)) {
    const int lineNumber = script.number;
    const std::vector<std::string_view>& w = script.words;
    // Drops what was read so far, so a result with an error carries neither commands nor a screen.
    auto fail = [&](const std::string& what) {
      result.error = script.Error(fileName, what);
      result.commands.clear();
      result.screen.reset();
    };
    ReplayCommand c;
    c.line = lineNumber;
    const std::string_view op = w[0];
    const size_t args = w.size() - 1;
    bool good = true;
    if (op == "wait") {
      c.op = ReplayCommand::Op::Wait;
      // The argument count is tested first, and the && keeps w[1] from being read when it is not
      // there.
      good = args == 1 && Count(w[1], c.frames);
      if (!good) fail("expected \"wait N\" with N a whole number of frames");
    } else if (op == "hold" || op == "steer") {
      c.op = op == "hold" ? ReplayCommand::Op::Hold : ReplayCommand::Op::Steer;
      good = args == 3 && Number(w[1], c.value.x) && Number(w[2], c.value.y) && Count(w[3], c.frames);
      if (!good) fail(op == "hold" ? "expected \"hold X Y N\"" : "expected \"steer DX DY N\"");
    } else if (op == "goto") {
      c.op = ReplayCommand::Op::Goto;
      // Set before the words are read, so that a third argument replaces it and "goto 3 4" keeps
      // 400.
      c.frames = kDefaultGotoFrames;
      good = (args == 2 || args == 3) && Number(w[1], c.value.x) && Number(w[2], c.value.y) &&
             (args == 2 || Count(w[3], c.frames));
      if (!good) fail("expected \"goto X Z [N]\"");
    } else if (op == "release") {
      c.op = ReplayCommand::Op::Release;
      good = args == 0;
      if (!good) fail("\"release\" takes no arguments");
    } else if (op == "screen") {
      eng::ScreenInfo screen;
      // Count lets 0 through, so the sizes need their own test above zero.
      good = args == 3 && Count(w[1], screen.width) && Count(w[2], screen.height) && Number(w[3], screen.dpi) &&
             screen.width > 0 && screen.height > 0 && screen.dpi > 0.0f;
      if (!good) {
        fail("expected \"screen W H DPI\"");
        return result;
      }
      if (result.screen || !result.commands.empty()) {
        fail("\"screen\" must come once, before the other commands");
        return result;
      }
      result.screen = screen;
      // The screen goes into the result, not into the command list, so the player never steps over
      // it.
      continue;
    } else if (op == "skill") {
      c.op = ReplayCommand::Op::Skill;
      c.frames = 0;
      good = args == 1 && (w[1] == "gun" || w[1] == "reducer" || w[1] == "potion");
      if (good) {
        c.skill = w[1] == "gun" ? ReplayCommand::Skill::Gun
                  : w[1] == "reducer" ? ReplayCommand::Skill::Reducer : ReplayCommand::Skill::Potion;
      } else {
        fail("expected \"skill gun|reducer|potion\"");
      }
    } else {
      good = false;
      fail("unknown command \"" + std::string(op) + "\"");
    }
    if (!good) return result;
    result.commands.push_back(c);
  }
  return result;
}

ReplayParse Replay::ReadFile(const std::string& path) {
  std::string text;
  const eng::FileRead read = eng::ReadRegularFile(path, kMaxFileBytes, text);
  if (!read.ok()) {
    ReplayParse result;
    // No line has been read yet, so this error has the path but no line number.
    result.error = path + ": " + (read.status == eng::FileReadStatus::Missing ? "cannot read the replay: no such file"
                                                                               : read.error);
    return result;
  }
  return Parse(text, path);
}

}  // namespace velmora
