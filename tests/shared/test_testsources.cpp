// The tests' own sources, read as text: no test sets a time limit of its own
// that neither the time scale nor the machine's load stretches, so that no
// outcome depends on the machine's speed or how busy it is. A wait for
// another process or thread waits for the event itself; where a limit must
// stay, a waiter that follows the load holds it (TWaitLimit in TestTime.h,
// WaitForCondition and WaitForEnd in QtTestApp.h, TWatchdog, TStepper).
// The program's sources, read the same way: one channel scale, and no number
// written or read by the user's locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

struct TSource {
  std::string path;  // from the top of the tree
  std::string code;  // comments, strings and characters blanked, lines kept
  std::vector<bool> marked;  // per line: "not a limit" said in a comment on it or the line before
};

// Comments and literals become blanks, so that only code is looked at; a
// comment saying "not a limit" marks its line and the next.
TSource Blanked(const std::string &path, const std::string &text) {
  TSource s{path, text, {}};
  std::string &c = s.code;
  std::vector<int> markedLines;
  int line = 0;
  for (size_t i = 0; i < c.size();) {
    auto blankTo = [&](size_t end, bool comment) {
      const size_t from = i;
      end = std::min(end, c.size());
      if (comment && text.substr(from, end - from).find("not a limit") != std::string::npos) markedLines.push_back(line);
      for (; i < end; ++i)
        if (c[i] == '\n') ++line;
        else c[i] = ' ';
    };
    if (c[i] == '\n') {
      ++line, ++i;
    } else if (c.compare(i, 2, "//") == 0) {
      blankTo(c.find('\n', i), true);
    } else if (c.compare(i, 2, "/*") == 0) {
      const size_t end = c.find("*/", i + 2);
      blankTo(end == std::string::npos ? end : end + 2, true);
    } else if (c[i] == 'R' && i + 1 < c.size() && c[i + 1] == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(c[i - 1])))) {
      const size_t open = c.find('(', i);
      const std::string close = ")" + c.substr(i + 2, open - i - 2) + "\"";
      const size_t end = c.find(close, open);
      ++i;
      blankTo(end == std::string::npos ? end : end + close.size(), false);
    } else if (c[i] == '"' || (c[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(c[i - 1]))))) {
      // A quote after a hex digit is a digit separator (1'000).
      const char q = c[i];
      size_t end = i + 1;
      while (end < c.size() && c[end] != q && c[end] != '\n') end += c[end] == '\\' ? 2 : 1;
      ++i;
      blankTo(end, false);
      if (i < c.size() && c[i] == q) ++i;
    } else {
      ++i;
    }
  }
  s.marked.assign(static_cast<size_t>(line) + 2, false);
  for (int l : markedLines) {
    s.marked[static_cast<size_t>(l)] = true;
    s.marked[static_cast<size_t>(l) + 1] = true;
  }
  return s;
}

int LineOf(const std::string &code, size_t pos) { return static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(pos), '\n')); }

// The text between the parenthesis (or brace) at open and its partner.
std::string Inside(const std::string &code, size_t open) {
  const char opening = code[open], closing = opening == '{' ? '}' : ')';
  int depth = 0;
  for (size_t i = open; i < code.size(); ++i) {
    if (code[i] == opening) ++depth;
    if (code[i] == closing && --depth == 0) return code.substr(open + 1, i - open - 1);
  }
  return code.substr(open + 1);
}

// The names just before the innermost call around pos ("TimeLimit", or
// "TStepper step" for a declaration); empty when pos is in no call.
std::string CallAround(const std::string &code, size_t pos) {
  int depth = 0;
  for (size_t i = pos; i-- > 0;) {
    const char ch = code[i];
    if (ch == ')' || ch == '}' || ch == ']') ++depth;
    else if ((ch == '{' || ch == '[') && depth-- == 0) return {};
    else if (ch == ';' && depth == 0) return {};
    else if (ch == '(' && depth-- == 0) {
      size_t end = i;
      while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
      size_t begin = end;
      // Two names back, over blanks, "::" and template arguments.
      int names = 0;
      while (begin > 0 && names < 2) {
        while (begin > 0 && (std::isalnum(static_cast<unsigned char>(code[begin - 1])) || code[begin - 1] == '_')) --begin;
        ++names;
        size_t k = begin;
        while (k > 0 && (std::isspace(static_cast<unsigned char>(code[k - 1])) || code[k - 1] == ':' || code[k - 1] == '>' ||
                         code[k - 1] == '<'))
          --k;
        if (k == begin || k == 0 || !(std::isalnum(static_cast<unsigned char>(code[k - 1])) || code[k - 1] == '_')) break;
        begin = k;
      }
      return code.substr(begin, end - begin);
    }
  }
  return {};
}

// Waiters that stretch the limit they are given, and places where a fixed
// duration is no limit (a pause, a lower bound on a wait that must last).
bool Stretched(const std::string &call) {
  static const std::regex waiters(
      R"(\b(TimeLimit|WaitLimitMs|WaitForCondition|WaitFor|WaitForEnd|TWaitLimit|TWatchdog|TStepper|sleep_for|EXPECT_GE|EXPECT_GT|ASSERT_GE|ASSERT_GT)\b)");
  return std::regex_search(call, waiters);
}

// The text with every TimeLimit(...) and WaitLimitMs(...) taken out.
std::string WithoutStretched(std::string args) {
  for (const char *name : {"TimeLimit(", "WaitLimitMs("}) {
    for (size_t at; (at = args.find(name)) != std::string::npos;) {
      const size_t open = at + std::string(name).size() - 1;
      args.erase(at, open - at + Inside(args, open).size() + 2);
    }
  }
  return args;
}

// The arguments of a call, split at the commas outside brackets.
std::vector<std::string> Arguments(const std::string &inside) {
  std::vector<std::string> out(1);
  int depth = 0;
  for (const char ch : inside) {
    if (ch == '(' || ch == '[' || ch == '{') ++depth;
    if (ch == ')' || ch == ']' || ch == '}') --depth;
    if (ch == ',' && depth == 0) out.emplace_back();
    else out.back() += ch;
  }
  return out;
}

struct TFinding {
  std::string where, what;
};

const std::regex &Assertion();

void Scan(const TSource &s, std::vector<TFinding> &out) {
  const std::string &code = s.code;
  auto report = [&](size_t pos, const std::string &what) {
    const int line = LineOf(code, pos);
    if (s.marked[static_cast<size_t>(line)]) return;
    const std::string where = s.path + ":" + std::to_string(line + 1);
    // One finding a line: two rules may see the same limit.
    if (std::none_of(out.begin(), out.end(), [&](const TFinding &f) { return f.where == where; })) out.push_back({where, what});
  };
  static const std::regex number(R"(\b[0-9][0-9']*\b)");
  static const std::string stretchIt =
      "give the limit to a waiter that stretches it with the time scale and the machine's load (WaitForCondition, "
      "WaitForEnd, TWaitLimit, TWatchdog, TStepper), or wait for the event itself; a pause or report that is no limit says "
      "\"not a limit\" in a comment on its line";
  static const std::string waitItself =
      "wait for the event itself with no limit (a read until the other's end, waitpid, WaitForEnd(process), "
      "waitFor...(-1)), or where a limit must stay through a waiter that follows the machine's load "
      "(WaitForCondition, WaitForEnd(process, limit), TWaitLimit, TWatchdog, TStepper); a slice of such a wait says "
      "\"not a limit\" on its line";
  // Each rule looks only where a word it needs is in the file: the regular
  // expressions are slow over a whole tree.
  auto has = [&](std::initializer_list<const char *> words) {
    return std::any_of(words.begin(), words.end(), [&](const char *w) { return code.find(w) != std::string::npos; });
  };
  auto each = [&](const std::regex &re, const std::function<void(const std::smatch &, size_t)> &f) {
    for (auto it = std::sregex_iterator(code.begin(), code.end(), re); it != std::sregex_iterator(); ++it)
      f(*it, static_cast<size_t>(it->position(0)));
  };
  static const std::regex qtry(R"(\bQTRY_\w+_WITH_TIMEOUT\b)");
  if (has({"QTRY_"})) each(qtry, [&](const std::smatch &, size_t at) {
    report(at, "QTRY_*_WITH_TIMEOUT waits a fixed time: wait with WaitForCondition(cond, ms) (tests/QtTestApp.h)");
  });
  // A Qt wait takes no limit of its own: one reckoned as it starts does not
  // follow the load while it lasts. A slice of a longer wait says so.
  static const std::regex qtWait(R"((\.|->)\s*waitFor[A-Z]\w*\s*\()");
  static const std::regex noLimit(R"(^\s*-\s*1\s*$)");
  if (has({"waitFor"})) each(qtWait, [&](const std::smatch &m, size_t at) {
    const std::string args = Inside(code, at + static_cast<size_t>(m.length(0)) - 1);
    const bool empty = std::all_of(args.begin(), args.end(), [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); });
    if (!std::regex_search(args, noLimit))
      report(at, std::string("a Qt wait with a limit") + (empty ? " (Qt's default, 30 s)" : "") + ": " + waitItself);
  });
  // A limit reckoned once, from the load of that moment, is for a limit
  // handed to another program; a test's own wait follows the load while it
  // lasts. Only the waiters themselves reckon one.
  static const std::regex reckoned(R"(\b(TimeLimit|WaitLimitMs)\s*\()");
  static const std::set<std::string> waiters = {"tests/TestTime.h", "tests/QtTestApp.h", "tests/TestEnvironment.cpp"};
  if (has({"TimeLimit", "WaitLimitMs"}) && !waiters.count(s.path)) each(reckoned, [&](const std::smatch &, size_t at) {
    report(at, "a limit reckoned once does not follow the machine's load while the wait lasts: " + waitItself);
  });
  static const std::regex duration(
      R"(\bstd::chrono::(nanoseconds|microseconds|milliseconds|seconds|minutes|hours)\s*\(\s*[0-9]|\b[0-9][0-9']*(ns|us|ms|s|min|h)\b)");
  if (has({"chrono", "literals"})) each(duration, [&](const std::smatch &, size_t at) {
    if (!Stretched(CallAround(code, at))) report(at, "a fixed duration: " + stretchIt);
  });
  // A clock compared with anything: a limit of the test's own.
  static const std::regex elapsed(R"(\.\s*elapsed\s*\(\s*\)\s*[<>]=?|[<>]=?\s*\w+\s*\.\s*elapsed\s*\()");
  if (has({"elapsed"})) each(elapsed, [&](const std::smatch &, size_t at) { report(at, "the clock compared with a limit: " + waitItself); });
  // The system calls that wait, by their arguments' number: the time-out's
  // place, and what means none (-1, a null time) or a look (0).
  static const std::regex timeouts(R"(\b(poll|ppoll|epoll_wait|alarm|select)\s*\()");
  if (has({"poll", "alarm", "select"})) each(timeouts, [&](const std::smatch &m, size_t at) {
    static const std::map<std::string, std::pair<size_t, size_t>> calls = {
        {"poll", {3, 2}}, {"ppoll", {4, 2}}, {"epoll_wait", {4, 3}}, {"select", {5, 4}}, {"alarm", {1, 0}}};
    const auto &[count, place] = calls.at(m[1].str());
    const std::vector<std::string> args = Arguments(Inside(code, at + static_cast<size_t>(m.length(0)) - 1));
    if (args.size() != count) return;  // another function of that name
    static const std::regex none(R"(^\s*(-\s*1|0|nullptr|NULL)\s*$)");
    if (!std::regex_search(args[place], none)) report(at, "a system call with a time-out: " + waitItself);
  });
  static const std::regex singleShot(R"(\bQTimer::singleShot\s*\()");
  if (has({"singleShot"})) each(singleShot, [&](const std::smatch &m, size_t at) {
    const std::string args = Inside(code, at + static_cast<size_t>(m.length(0)) - 1);
    const std::string first = args.substr(0, args.find(','));
    static const std::regex atOnce(R"(^\s*0\s*$)");
    if (args.find("quit") != std::string::npos && !std::regex_search(first, atOnce))
      report(at, "an event loop ended after a fixed time: end it on the event itself, or wait with WaitForCondition "
                 "(tests/QtTestApp.h)");
    else if (!std::regex_search(first, atOnce) && std::regex_search(args, Assertion()))
      report(at, "a single shot after a fixed time that asserts: a deadline on the machine's speed; wait for the event "
                 "itself, or with WaitForCondition (tests/QtTestApp.h)");
  });
  // A timer run for a fixed time whose outcome a test judges: its state in
  // an assertion, or an assertion when a single shot times out (a deadline).
  // A repeating timer that polls is no limit, whatever its timeout asserts
  // of what it finds.
  static const std::regex fixedTimer(R"(\b(\w+)\s*(\.|->)\s*(start|setInterval)\s*\(\s*([0-9][0-9']*)\s*\))");
  if (has({"QTimer"})) each(fixedTimer, [&](const std::smatch &m, size_t at) {
    if (std::stoll(std::regex_replace(m[4].str(), std::regex("'"), "")) == 0) return;
    const std::string name = m[1].str();
    // Within the test it is in: another test may name its timer alike.
    const size_t begin = at < 5 ? 0 : code.rfind("\nTEST", at), next = code.find("\nTEST", at);
    const std::string test = code.substr(begin == std::string::npos ? 0 : begin,
                                         next == std::string::npos ? std::string::npos : next - (begin == std::string::npos ? 0 : begin));
    const std::regex used("\\b" + name + "\\s*(\\.|->)");
    bool judged = false;
    for (auto it = std::sregex_iterator(test.begin(), test.end(), Assertion()); !judged && it != std::sregex_iterator(); ++it)
      judged = std::regex_search(Inside(test, static_cast<size_t>(it->position(0) + it->length(0)) - 1), used);
    const std::regex timeout("\\bconnect\\s*\\(\\s*&?\\s*" + name + "\\s*,\\s*&QTimer::timeout");
    const bool once = std::regex_search(test, std::regex("\\b" + name + "\\s*(\\.|->)\\s*setSingleShot\\s*\\(\\s*true"));
    for (auto it = std::sregex_iterator(test.begin(), test.end(), timeout); once && !judged && it != std::sregex_iterator(); ++it) {
      const size_t open = test.find('(', static_cast<size_t>(it->position(0)));
      judged = std::regex_search(Inside(test, open), Assertion());
    }
    if (judged)
      report(at, "a timer of a fixed time whose outcome the test judges: the test's result then depends on the machine's "
                 "speed; wait for the event itself (a signal, the dialog's finished()), or with WaitForCondition");
  });
  // A loop that sleeps between looks, at most a fixed number of times.
  static const std::regex loop(R"(\b(for|while)\s*\()");
  static const std::regex bound(R"([<>]=?\s*[1-9])");
  static const std::regex sleeps(R"(\b(usleep|msleep|sleep_for|nanosleep|sleep|qWait|qSleep)\s*\()");
  static const std::regex pause(R"(WaitForCondition\s*\(\s*\[[^\]]*\]\s*\{\s*return\s+false\s*;\s*\})");
  static const std::regex looks(R"(\b(break|return)\b)");
  const bool sleepsAtAll = code.find("leep") != std::string::npos || code.find("qWait") != std::string::npos ||
                           code.find("return false") != std::string::npos;
  if (sleepsAtAll) each(loop, [&](const std::smatch &m, size_t at) {
    const size_t open = at + static_cast<size_t>(m.length(0)) - 1;
    const std::string head = Inside(code, open);
    if (!std::regex_search(WithoutStretched(head), bound)) return;
    size_t b = open + head.size() + 2;
    while (b < code.size() && std::isspace(static_cast<unsigned char>(code[b]))) ++b;
    std::string body;
    if (b < code.size() && code[b] == '{') {
      int depth = 0;
      size_t e = b;
      for (; e < code.size(); ++e) {
        if (code[e] == '{') ++depth;
        if (code[e] == '}' && --depth == 0) break;
      }
      body = code.substr(b, e - b);
    } else {
      body = code.substr(b, code.find(';', b) - b);
    }
    // A pause written as a wait for nothing sleeps too, and its "return" is no way out.
    const std::string rest = std::regex_replace(body, pause, " sleep( ");
    const bool ends = head.find("&&") != std::string::npos || head.find("||") != std::string::npos ||
                      std::regex_search(rest, looks);
    if (ends && std::regex_search(rest, sleeps))
      report(at, "a loop that sleeps a fixed number of times is a fixed limit: wait with WaitForCondition(cond, ms) "
                 "(tests/QtTestApp.h)");
  });
}

std::string NameBefore(const std::string &code, size_t end) {
  while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
  size_t begin = end;
  while (begin > 0 && (std::isalnum(static_cast<unsigned char>(code[begin - 1])) || code[begin - 1] == '_')) --begin;
  return code.substr(begin, end - begin);
}

// Each function, method and named lambda of a file with its body: a name,
// then "(...)" and perhaps "const", "override" or a return type, then "{";
// a lambda is named by what it is assigned to.
void Definitions(const std::string &code, std::multimap<std::string, std::string> &out) {
  for (size_t open = code.find('{'); open != std::string::npos; open = code.find('{', open + 1)) {
    size_t k = open;
    while (k > 0 && std::isspace(static_cast<unsigned char>(code[k - 1]))) --k;
    // Qualifiers and a trailing return type between ")" and "{".
    for (std::string word = NameBefore(code, k); !word.empty() && (word == "const" || word == "override" || word == "noexcept" ||
                                                                    word == "mutable" || word == "final");
         word = NameBefore(code, k)) {
      k -= word.size();
      while (k > 0 && std::isspace(static_cast<unsigned char>(code[k - 1]))) --k;
    }
    const size_t arrow = code.rfind("->", k);
    if (arrow != std::string::npos && arrow > 0 && code.find_first_of(";{}()", arrow) >= k && code[arrow - 1] == ')')
      k = arrow;
    if (k == 0) continue;
    std::string name;
    if (code[k - 1] == ')') {
      int depth = 0;
      size_t i = k;
      while (i-- > 0) {
        if (code[i] == ')') ++depth;
        if (code[i] == '(' && --depth == 0) break;
      }
      if (i == std::string::npos || i == 0) continue;
      k = i;
      while (k > 0 && std::isspace(static_cast<unsigned char>(code[k - 1]))) --k;
      if (k > 0 && code[k - 1] != ']') {
        name = NameBefore(code, k);
        static const std::set<std::string> statements = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"};
        if (statements.count(name)) continue;
      }
    }
    if (name.empty() && k > 0 && code[k - 1] == ']') {
      const size_t bracket = code.rfind('[', k - 1);
      if (bracket == std::string::npos) continue;
      size_t e = bracket;
      while (e > 0 && std::isspace(static_cast<unsigned char>(code[e - 1]))) --e;
      if (e == 0 || code[e - 1] != '=') continue;
      name = NameBefore(code, e - 1);
    }
    if (!name.empty()) out.emplace(name, Inside(code, open));
  }
}

bool CallsAny(const std::string &body, const std::set<std::string> &names) {
  static const std::regex call(R"(\b([A-Za-z_]\w*)\s*\()");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), call); it != std::sregex_iterator(); ++it)
    if (names.count((*it)[1].str())) return true;
  return false;
}

const std::regex &Assertion() {
  // SUCCEED() is no assertion: it passes whatever happened.
  static const std::regex macro(R"(\b(EXPECT_\w+|ASSERT_\w+|FAIL|ADD_FAILURE\w*|GTEST_SKIP|GTEST_FAIL)\s*\()");
  return macro;
}

// The tests of a source that assert nothing: no assertion in their body and
// no call of a function of the tests that asserts, directly or through others.
std::vector<TFinding> TestsThatAssertNothing(const std::vector<TSource> &sources) {
  std::multimap<std::string, std::string> defs;
  for (const TSource &s : sources) Definitions(s.code, defs);
  std::set<std::string> asserting;
  for (bool more = true; more;) {
    more = false;
    for (const auto &[name, body] : defs)
      if (!asserting.count(name) && (std::regex_search(body, Assertion()) || CallsAny(body, asserting))) {
        asserting.insert(name);
        more = true;
      }
  }
  std::vector<TFinding> out;
  static const std::regex test(R"((^|\n)\s*(TEST|TEST_F|TEST_P|TYPED_TEST)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)\s*\{)");
  for (const TSource &s : sources) {
    if (s.code.find("TEST") == std::string::npos) continue;
    for (auto it = std::sregex_iterator(s.code.begin(), s.code.end(), test); it != std::sregex_iterator(); ++it) {
      const size_t open = static_cast<size_t>(it->position(0) + it->length(0)) - 1;
      const std::string body = Inside(s.code, open);
      if (std::regex_search(body, Assertion()) || CallsAny(body, asserting)) continue;
      out.push_back({s.path + ":" + std::to_string(LineOf(s.code, open) + 1),
                     (*it)[3].str() + "." + (*it)[4].str() +
                         " asserts nothing: compare what the code did with an independent computation (EXPECT_*, ASSERT_*)"});
    }
  }
  return out;
}

// Shell commands: a command line built by quoting paths breaks on a quote in
// a path (the caller's TMPDIR may hold one); a program is run with its
// arguments, no shell between (RunProgram, QProcess with arguments).
std::vector<TFinding> ShellCommands(const TSource &s) {
  std::vector<TFinding> out;
  static const std::regex shell(R"(\b(system|popen)\s*\()");
  if (s.code.find("system") == std::string::npos && s.code.find("popen") == std::string::npos) return out;
  for (auto it = std::sregex_iterator(s.code.begin(), s.code.end(), shell); it != std::sregex_iterator(); ++it) {
    const int line = LineOf(s.code, static_cast<size_t>(it->position(0)));
    out.push_back({s.path + ":" + std::to_string(line + 1),
                   "a shell command: run the program with its arguments and no shell between (RunProgram in "
                   "tests/TestSupport.h, QProcess with an argument list), so that a name holding a quote or a space "
                   "reaches it as it is"});
  }
  return out;
}

std::vector<TSource> TestSources() {
  std::vector<TSource> out;
  const std::filesystem::path top = SourceDirFile("");
  for (const auto &e : std::filesystem::recursive_directory_iterator(top / "tests")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    out.push_back(Blanked(std::filesystem::relative(e.path(), top).string(), ReadWholeFile(e.path())));
  }
  return out;
}

std::vector<TFinding> Findings(const std::string &path, const std::string &text) {
  std::vector<TFinding> out;
  Scan(Blanked(path, text), out);
  return out;
}

}  // namespace

// What the check finds, and what it leaves alone, on small pieces of code.
TEST(TestSources, TheLimitCheckFindsFixedLimitsAndLeavesStretchedOnes) {
  const struct {
    const char *code;
    bool found;
  } cases[] = {
      {"p.waitForFinished();", true},
      {"p.waitForFinished(5000);", true},
      {"s->waitForConnected(1000);", true},
      // A limit reckoned as the wait starts, also one hidden in a name.
      {"p.waitForFinished(WaitLimitMs());", true},
      {"s.waitForReadyRead(int(TimeLimit(std::chrono::seconds(2)).count()));", true},
      {"p.waitForFinished(limit);", true},
      {"p.waitForFinished(-1);", false},
      {"p.waitForFinished(slice);  // not a limit: a slice of the wait", false},
      {"WaitForEnd(p);", false},
      {"WaitForEnd(p, std::chrono::seconds(20));", false},
      {"QTRY_VERIFY_WITH_TIMEOUT(done, 100);", true},
      {"auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);", true},
      {"auto until = std::chrono::steady_clock::now() + TimeLimit(std::chrono::seconds(5));", true},
      {"TWaitLimit limit(std::chrono::seconds(5)); while (!done && !limit.Passed()) step();", false},
      {"using namespace std::chrono_literals; cv.wait_for(lock, 200ms);", true},
      {"cv.wait_for(lock, std::chrono::milliseconds(200));", true},
      {"std::this_thread::sleep_for(std::chrono::milliseconds(5));", false},
      {"TWatchdog dog(\"print\", std::chrono::seconds(20));", false},
      {"TStepper step(\"print\", [&] { return x(); }, std::chrono::seconds(90));", false},
      {"EXPECT_GE(now - start, std::chrono::milliseconds(20));", false},
      {"EXPECT_LT(now - start, std::chrono::milliseconds(20));", true},
      {"while (!done && t.elapsed() < 5000) step();", true},
      {"if (t.elapsed() > 1500) next();  // not a limit: three steps' time", false},
      {"while (!done && t.elapsed() < TimeLimit(std::chrono::seconds(5)).count()) step();", true},
      {"for (int i = 0; i < 100; ++i) { if (ready()) break; usleep(10000); }", true},
      {"for (int i = 0; i < 100 && !ready(); ++i) QThread::msleep(50);", true},
      {"for (int run = 1; run <= 10; ++run) { start(); WaitForCondition([] { return false; }, 100); }", false},
      {"QTimer::singleShot(60000, &loop, &QEventLoop::quit);", true},
      {"QTimer::singleShot(WaitLimitMs(), &loop, &QEventLoop::quit);", true},
      {"QTimer::singleShot(0, b, [b] { b->click(); });", false},
      {"if (poll(&p, 1, 2000) != 1) return;", true},
      {"poll(&p, 1, WaitLimitMs(2000));", true},
      {"poll(&p, 1, -1);", false},
      {"poll(&p, 1, 0);", false},
      {"poll(&p, 1, limitMs);", true},
      {"select(item);", false},
      {"select(n, &r, nullptr, nullptr, &t);", true},
      {"ppoll(&p, 1, nullptr, nullptr);", false},
      {"while (!done && t.elapsed() < limit) step();", true},
      {"QTimer::singleShot(ProgramLimitMs(), &loop, &QEventLoop::quit);", true},
      {"main->PrintWaitLimitMs = ProgramLimitMs(3000);", false},
      {"p.waitForFinished(ProgramLimitMs());", true},
      {"EXPECT_EQ(text, \"waitForFinished(5000) after 10s\");  // waitForFinished()", false},
      {"QTimer hang; hang.setSingleShot(true); hang.start(3000); run(); EXPECT_TRUE(hang.isActive());", true},
      {"QTimer t; t.setSingleShot(true); QObject::connect(&t, &QTimer::timeout, [&] { ADD_FAILURE() << late; }); t.start(500);", true},
      {"QTimer t; QObject::connect(&t, &QTimer::timeout, [&] { if (box()) EXPECT_FALSE(running); }); t.start(10);", false},
      {"QTimer::singleShot(3000, [&] { FAIL() << late; });", true},
      {"QTimer::singleShot(0, [&] { EXPECT_TRUE(shown); });", false},
      {"QTimer *t = new QTimer; t->setInterval(2'000); t->start(); EXPECT_FALSE(t->isActive());", true},
      {"QTimer t; t.setInterval(10); QObject::connect(&t, &QTimer::timeout, [&] { look(); }); t.start();", false},
      {"QTimer t; t.start(100); run(); EXPECT_EQ(x, 1);", false},
      {"QTimer t; t.start(0); run(); EXPECT_TRUE(t.isActive());", false},
  };
  for (const auto &c : cases) EXPECT_EQ(!Findings("case.cpp", c.code).empty(), c.found) << c.code;
}

TEST(TestSources, NoTestSetsATimeLimitOfItsOwn) {
  std::vector<TFinding> found;
  const std::vector<TSource> sources = TestSources();
  ASSERT_GT(sources.size(), 50u);
  for (const TSource &s : sources) Scan(s, found);
  std::string all;
  for (const TFinding &f : found) all += f.where + ": " + f.what + "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " fixed time limits in the tests; a wait ends on its event, and "
                             << "the time scale (TRAVUNE_TEST_TIME_SCALE) and the machine's load stretch every limit:\n"
                             << all;
}

// A test that asserts nothing passes whatever the code does.
TEST(TestSources, EveryTestAssertsSomething) {
  const std::vector<TSource> cases = {
      Blanked("a.cpp", "TEST(A, Runs) {\n  Run();\n  SUCCEED();\n}\n"),
      Blanked("b.cpp", "void Check(int x) { EXPECT_EQ(x, 1); }\nauto twice = [&](int x) { Check(x); };\n"
                       "TEST(B, ThroughHelpers) { twice(1); }\nTEST_F(B, Direct) { ASSERT_TRUE(true); }\n")};
  const std::vector<TFinding> found = TestsThatAssertNothing(cases);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].where, "a.cpp:1");
  const std::vector<TFinding> real = TestsThatAssertNothing(TestSources());
  std::string all;
  for (const TFinding &f : real) all += f.where + ": " + f.what + "\n";
  EXPECT_TRUE(real.empty()) << all;
}

// ---- One channel scale ----------------------------------------------------
// The program's sources, read the same way: the code of a channel's DC level
// (the zero line of every sample buffer) and the DC level in codes or units
// are worked out in the channel scale (src/shared/ChannelScale.h) only, so
// that a trace, its page, a reference and a readout cannot drift apart by a
// code. A literal that means something else is allowed where it stands, with
// the reason.
namespace {

struct TScaleRule {
  const char *what;
  std::regex re;
};

const std::vector<TScaleRule> &ScaleRules() {
  static const std::string mid = R"((?:32767|32768|0x7[fF][fF][fF]|0x8000)(?:\.0*)?[lLuU]?\b)";
  static const std::vector<TScaleRule> rules = {
      {"a mid-scale code in arithmetic (a zero line, or codes per volt)",
       std::regex(R"([\w\)\]]\s*[-+*/]\s*)" + mid + "|" + R"(\b)" + mid + R"(\s*[-+*/]\s*[\w\(])")},
      {"a DC level in codes", std::regex(R"(DC[Ll]evel[^;]*\b(65535|65536|32767|32768|kLevelCode)\b|\b(65535|65536|32767|32768|kLevelCode)\b[^;]*DC[Ll]evel)")},
      {"a DC level in units", std::regex(R"(DC[Ll]evel[^;]*\*[^;]*UnitsGain|UnitsGain[^;]*\*[^;]*DC[Ll]evel)")},
  };
  return rules;
}

struct TAllowed {
  const char *path;  // a file, or a folder ending in '/'
  const char *line;  // a part of the line; empty: every line
  const char *reason;
};

const std::vector<TAllowed> &ScaleAllowed() {
  static const std::vector<TAllowed> allowed = {
      {"src/shared/ChannelScale.h", "", "the channel scale itself"},
      {"src/shared/ChannelScale.cpp", "", "the channel scale itself"},
      {"src/driver/", "", "the instrument's converter, DAC and register words, as its register definitions give them"},
      {"src/platform/", "", "the simulated instrument's converter, DAC and register words"},
      {"src/generator/ArbWaveform.cpp", "", "the generator's waveform codes: 32767 is its output's 0 V"},
      {"src/scope/ScopeDisplayUpdate.cpp", "(code - 32768) / 256",
       "the automatic trigger level's grid: steps of 1/128 of the range, 256 codes each from code 128 x 256"},
      {"src/spectrum/FFT.cpp", "32768 *", "the dB display value: 32768 display units a decade"},
      {"src/spectrum/FFT.cpp", "- 32768.0) / 32768.0",
       "the spectrum engine's input, -1..1 over 32768 codes, on which its display units and dB tables are built"},
  };
  return allowed;
}

bool ScaleAllowedAt(const std::string &path, const std::string &line) {
  for (const TAllowed &a : ScaleAllowed()) {
    const std::string p = a.path;
    const bool inPath = p.back() == '/' ? path.rfind(p, 0) == 0 : path == p;
    if (inPath && line.find(a.line) != std::string::npos) return true;
  }
  return false;
}

std::vector<TFinding> ScaleFindings(const std::vector<TSource> &sources) {
  std::vector<TFinding> out;
  for (const TSource &s : sources) {
    std::size_t at = 0;
    for (int n = 1; at <= s.code.size(); ++n) {
      const std::size_t end = std::min(s.code.find('\n', at), s.code.size());
      const std::string line = s.code.substr(at, end - at);
      // The expressions are slow over a whole tree: only lines that hold a
      // word they need are searched.
      const bool candidate = line.find("3276") != std::string::npos || line.find("0x7") != std::string::npos ||
                             line.find("0x8") != std::string::npos || line.find("evel") != std::string::npos;
      if (candidate)
        for (const TScaleRule &r : ScaleRules())
          if (std::regex_search(line, r.re) && !ScaleAllowedAt(s.path, line))
            out.push_back({s.path + ":" + std::to_string(n), std::string(r.what) + ": take it from the channel scale"});
      at = end + 1;
    }
  }
  return out;
}

std::vector<TSource> ProgramSources() {
  std::vector<TSource> out;
  const std::filesystem::path top = SourceDirFile("");
  for (const auto &e : std::filesystem::recursive_directory_iterator(top / "src")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    out.push_back(Blanked(std::filesystem::relative(e.path(), top).string(), ReadWholeFile(e.path())));
  }
  return out;
}

}  // namespace

// What the check finds, and what it leaves alone, on small pieces of code.
TEST(TestSources, TheScaleCheckFindsSecondZeroLinesAndLevelConversions) {
  const struct {
    const char *path, *code;
    bool found;
  } cases[] = {
      {"src/a.cpp", "base = 32768 - offset / sens * h / scale;", true},
      {"src/a.cpp", "y = ((32768.0 - lo) - off) * ky;", true},
      {"src/a.cpp", "v = sens * (code - 32767) / 32767;", true},
      {"src/a.cpp", "x = kx * (s[k] - 32767.0) + ox;", true},
      {"src/a.cpp", "step = s.Sensitivity / 32767.0L * s.UnitsGain;", true},
      {"src/a.cpp", "dc = Round(R.DCLevel / (2 * Sensitivity) * 65535);", true},
      {"src/a.cpp", "base = s.GetUnitsOffset(c) + s.GetUnitsGain(c) * s.GetDCLevel(c);", true},
      {"src/a.cpp", "std::fill(b, b + n, uint16_t(0x8000));  // cleared", false},
      {"src/a.cpp", "if (v == 0x7FFF) missing = true;", false},
      {"src/a.cpp", "c = std::clamp(v, -32768, 32767);", false},
      {"src/a.cpp", "mn = static_cast<uint16_t>(a ^ 0x8000);", false},
      {"src/a.cpp", "level = u.LevelValue() + u.Volts(code) * u.UnitsGain;", false},
      {"src/a.cpp", "// 32767 - offset in a comment", false},
      {"src/shared/ChannelScale.h", "return kLevelCode - offset / sensitivity;", false},
      {"src/driver/KV520.cpp", "v = (b - 32768) * gain;", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(!ScaleFindings({Blanked(c.path, c.code)}).empty(), c.found) << c.path << ": " << c.code;
}

TEST(TestSources, NoSecondMidScaleOrDcLevelConversionOutsideTheChannelScale) {
  const std::vector<TSource> sources = ProgramSources();
  ASSERT_GT(sources.size(), 100u);
  std::string all;
  const std::vector<TFinding> found = ScaleFindings(sources);
  for (const TFinding &f : found) all += f.where + ": " + f.what + "\n";
  EXPECT_TRUE(found.empty()) << all;
  // Every allowance still stands for something in the tree.
  for (const TAllowed &a : ScaleAllowed()) {
    const bool used = std::any_of(sources.begin(), sources.end(), [&](const TSource &s) {
      const std::string p = a.path;
      return (p.back() == '/' ? s.path.rfind(p, 0) == 0 : s.path == p) && s.code.find(a.line) != std::string::npos;
    });
    EXPECT_TRUE(used) << a.path << " \"" << a.line << "\" (" << a.reason << ") allows nothing any more";
  }
}

// No test runs a shell command: paths of any characters reach the programs
// the tests run as they are.
TEST(TestSources, NoTestBuildsAShellCommand) {
  const std::pair<const char *, bool> cases[] = {
      {"std::system((\"grep x '\" + path + \"'\").c_str());", true},
      {"FILE *f = popen(cmd.c_str(), \"r\");", true},
      {"RunProgram({tool, path});", false},
      {"std::filesystem::remove_all(dir);", false},
  };
  for (const auto &[code, found] : cases) EXPECT_EQ(!ShellCommands(Blanked("case.cpp", code)).empty(), found) << code;
  std::string all;
  for (const TSource &s : TestSources())
    for (const TFinding &f : ShellCommands(s)) all += f.where + ": " + f.what + "\n";
  EXPECT_TRUE(all.empty()) << all;
}

namespace {

// Calls that write or read a number by the C library's locale, which the
// application object switches to the user's: "0,200" in Germany. The program's
// files, tables, logs and messages go through Rtl.h's FormatFloat, FloatToStr
// and TryStrToFloat instead. A printf or scanf is found by a floating
// conversion in its line; the parsers by name.
std::vector<TFinding> LocaleFindings(const TSource &s, const std::string &text) {
  static const std::regex parser(R"(\b(strtod|strtof|strtold|stod|stof|stold|atof|wcstod)\s*\()");
  static const std::regex formatted(R"(\b(s?n?printf|v[sf]?n?printf|s?scanf|fscanf|vs?scanf)\s*\()");
  static const std::regex floating(R"(%[-+ #0-9.*']*[lLqj]?[fFeEgGaA])");
  std::vector<TFinding> out;
  std::size_t from = 0, rawFrom = 0;
  for (int line = 1; from <= s.code.size(); ++line) {
    const std::size_t end = std::min(s.code.find('\n', from), s.code.size());
    const std::size_t rawEnd = std::min(text.find('\n', rawFrom), text.size());
    const std::string code = s.code.substr(from, end - from), raw = text.substr(rawFrom, rawEnd - rawFrom);
    if (std::regex_search(code, parser) || (std::regex_search(code, formatted) && std::regex_search(raw, floating)))
      out.push_back({s.path + ":" + std::to_string(line), raw});
    from = end + 1;
    rawFrom = rawEnd + 1;
  }
  return out;
}

}  // namespace

// No number of the program's goes through the C library's locale.
TEST(TestSources, NoProgramSourceWritesOrReadsANumberByTheUsersLocale) {
  const std::pair<const char *, bool> cases[] = {
      {"std::snprintf(buf, sizeof buf, \"%.3Lf\", v);", true},
      {"std::snprintf(b, sizeof b, \"%*.6Lf\", width, v);", true},
      {"const double w = std::stod(m[2].str());", true},
      {"v = std::strtold(field.c_str(), &end);", true},
      {"std::sscanf(line, \"%lf %ld\", &a, &n);", true},
      {"std::snprintf(hex, sizeof hex, \"%016llx\", token);", false},
      {"std::printf(\"%s\\n\", answer.c_str());", false},
      {"const long ms = std::strtol(v, &end, 10);", false},
      {"const std::string s = FormatFloat(v, 'G', 5);  // not snprintf(\"%.5LG\")", false},
  };
  for (const auto &[code, found] : cases) EXPECT_EQ(!LocaleFindings(Blanked("case.cpp", code), code).empty(), found) << code;
  const std::vector<TSource> sources = ProgramSources();
  ASSERT_GT(sources.size(), 100u);
  std::string all;
  for (const TSource &s : sources)
    for (const TFinding &f : LocaleFindings(s, ReadWholeFile(SourceDirFile(s.path)))) all += f.where + ": " + f.what + "\n";
  EXPECT_TRUE(all.empty()) << all;
}

namespace {

// Calls of std::filesystem that throw when the system cannot answer (a
// folder that refuses a look, a loop of links, an I/O error): an exception
// that leaves an event handler ends the program. Each is asked with an
// std::error_code, whose value tells "missing" from "cannot tell"; a
// predicate over a status asked so throws nothing. A walk over a folder
// throws at every step unless stepped with increment(ec).
std::vector<TFinding> ThrowingFileSystemCalls(const TSource &s) {
  static const std::regex call(
      R"(\b(?:std\s*::\s*filesystem|fs)\s*::\s*(exists|is_regular_file|is_directory|is_symlink|is_empty|is_other|is_fifo|is_socket|is_block_file|is_character_file|status|symlink_status|file_size|hard_link_count|last_write_time|canonical|weakly_canonical|absolute|relative|proximate|equivalent|read_symlink|space|current_path|temp_directory_path|create_directory|create_directories|create_symlink|create_directory_symlink|create_hard_link|copy|copy_file|copy_symlink|remove|remove_all|rename|resize_file|permissions|directory_iterator|recursive_directory_iterator)\s*\()");
  static const std::regex rangeFor(
      R"(\bfor\s*\([^;:()]*[^:]:\s*(?:std\s*::\s*filesystem|fs)\s*::\s*(?:recursive_)?directory_iterator\b)");
  static const std::regex predicate(R"(^(exists|is_\w+)$)");
  static const std::regex statusCall(R"(^\s*(?:(?:std\s*::\s*filesystem|fs)\s*::\s*)?(?:symlink_)?status\s*\()");
  static const std::regex errorCode(R"(\berror_code\s+(\w+))");
  static const std::regex fileStatus(R"(\bfile_status\s+(\w+))");
  std::vector<TFinding> out;
  const std::string &code = s.code;
  if (code.find("filesystem") == std::string::npos && code.find("fs::") == std::string::npos) return out;
  auto names = [&](const std::regex &re) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), re); it != std::sregex_iterator(); ++it)
      found.insert((*it)[1].str());
    return found;
  };
  const std::set<std::string> codes = names(errorCode), statuses = names(fileStatus);
  auto trimmed = [](std::string t) {
    const auto blank = [](unsigned char ch) { return std::isspace(ch) != 0; };
    t.erase(t.begin(), std::find_if_not(t.begin(), t.end(), blank));
    t.erase(std::find_if_not(t.rbegin(), t.rend(), blank).base(), t.end());
    return t;
  };
  for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
    const size_t at = static_cast<size_t>(it->position(0));
    const std::string name = (*it)[1].str();
    const std::vector<std::string> args = Arguments(Inside(code, at + static_cast<size_t>(it->length(0)) - 1));
    const std::string last = trimmed(args.back());
    if (codes.count(last)) continue;
    if (std::regex_search(name, predicate) && args.size() == 1 && (std::regex_search(last, statusCall) || statuses.count(last)))
      continue;
    out.push_back({s.path + ":" + std::to_string(LineOf(code, at) + 1),
                   "std::filesystem::" + name + " without an std::error_code throws when the system cannot tell"});
  }
  for (auto it = std::sregex_iterator(code.begin(), code.end(), rangeFor); it != std::sregex_iterator(); ++it)
    out.push_back({s.path + ":" + std::to_string(LineOf(code, static_cast<size_t>(it->position(0))) + 1),
                   "a range-for over a folder throws at a step that fails: step with increment(ec)"});
  return out;
}

}  // namespace

// No question the program asks the file system throws: what cannot be told
// is its own answer, never an end of the program.
TEST(TestSources, NoProgramSourceAsksTheFileSystemInAFormThatThrows) {
  const std::pair<const char *, bool> cases[] = {
      {"if (!std::filesystem::exists(QueuedPrint::FileName())) return;", true},
      {"const auto n = std::filesystem::file_size(p);", true},
      {"std::filesystem::create_directories(dir);", true},
      {"for (const auto &e : std::filesystem::directory_iterator(dir, ec)) use(e);", true},
      {"namespace fs = std::filesystem; fs::remove_all(dir);", true},
      {"std::filesystem::copy_file(a, b);", true},
      {"std::error_code ec; if (!std::filesystem::is_regular_file(name, ec)) fail();", false},
      {"std::error_code e; if (!std::filesystem::exists(std::filesystem::symlink_status(name, e))) use();", false},
      {"std::error_code ec; std::filesystem::file_status st = std::filesystem::status(p, ec); ok = std::filesystem::is_directory(st);",
       false},
      {"std::error_code ec; for (auto it = std::filesystem::directory_iterator(d, ec); !ec && it != end; it.increment(ec)) {}",
       false},
      {"const std::filesystem::path dir = std::filesystem::path(folder);", false},
      {"// std::filesystem::exists(name) in a comment", false},
  };
  for (const auto &[code, found] : cases)
    EXPECT_EQ(!ThrowingFileSystemCalls(Blanked("case.cpp", code)).empty(), found) << code;
  const std::vector<TSource> sources = ProgramSources();
  ASSERT_GT(sources.size(), 100u);
  std::string all;
  for (const TSource &s : sources)
    for (const TFinding &f : ThrowingFileSystemCalls(s)) all += f.where + ": " + f.what + "\n";
  EXPECT_TRUE(all.empty()) << all;
}
