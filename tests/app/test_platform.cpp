#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CrashReport.h"
#include "app/GuardedApplication.h"
#include "app/LanguageLibrary.h"
#include "app/ProgramPaths.h"
#include "app/LangText.h"

TEST(ProgramPaths, IniBesideProgramWhenWritableElseInXdgConfig) {
  QTemporaryDir prog, xdg;
  ProgramPaths::OverrideProgramDir(prog.path().toStdString());
  EXPECT_EQ(ProgramPaths::IniFileName(), prog.path().toStdString() + "/Quorel.ini");

  chmod(prog.path().toLocal8Bit().constData(), 0555);
  const bool root = access(prog.path().toLocal8Bit().constData(), W_OK) == 0;  // root writes anyway
  std::string old = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", xdg.path().toLocal8Bit().constData(), 1);
  if (!root) {
    EXPECT_EQ(ProgramPaths::IniFileName(), xdg.path().toStdString() + "/travune/Quorel.ini");
    EXPECT_TRUE(QDir(xdg.path() + "/travune").exists());
  }
  chmod(prog.path().toLocal8Bit().constData(), 0755);
  if (old.empty()) unsetenv("XDG_CONFIG_HOME"); else setenv("XDG_CONFIG_HOME", old.c_str(), 1);
  ProgramPaths::ClearOverrides();
}

TEST(ProgramPaths, ProgramDirIsTheExecutablesDirectory) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string exe(buf, size_t(n));
  EXPECT_EQ(ProgramPaths::ProgramDir(), exe.substr(0, exe.rfind('/') + 1));
}

TEST(LanguageLibrary, RefusesRelativeAndPathNames) {
  EXPECT_EQ(TLanguageLibrary::Open("relative/dir", "lexi001.dll"), nullptr);
  EXPECT_EQ(TLanguageLibrary::Open("/tmp", "../lexi001.dll"), nullptr);
  EXPECT_EQ(TLanguageLibrary::Open("/tmp", "sub/lexi001.dll"), nullptr);
  EXPECT_EQ(TLanguageLibrary::Open("/nonexistent-dir", "lexi001.dll"), nullptr);
}

TEST(LanguageLibrary, NotASharedObjectDoesNotLoad) {
  QTemporaryDir dir;
  QFile f(dir.path() + "/lexi001.dll");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is no library");
  f.close();
  EXPECT_EQ(TLanguageLibrary::Open(dir.path().toStdString(), "lexi001.dll"), nullptr);
}

TEST(TextRecords, FieldsReadByOffsetAndNeverPastTheRecord) {
  uint8_t rec[16] = {};
  rec[0] = 3;
  std::memcpy(rec + 1, "abc", 3);
  rec[10] = 200;  // garbage length near the end
  EXPECT_EQ(LangText::Field(rec, sizeof rec, 0), "abc");
  EXPECT_EQ(LangText::Field(rec, sizeof rec, 10).size(), 5u);
  EXPECT_EQ(LangText::Field(rec, sizeof rec, 16), "");
  EXPECT_EQ(LangText::Field(nullptr, 0, 0), "");
}

TEST(CrashReport, FatalSignalWritesReportWithTitleAddressAndBacktrace) {
  QTemporaryDir dir;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    CrashReport::SetTitle("Quorel software v2.87 test");
    CrashReport::Install(dir.path().toStdString());
    raise(SIGSEGV);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::ifstream in(dir.path().toStdString() + "/travune-crash-" + std::to_string(pid) + ".txt");
  ASSERT_TRUE(in.good());
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string report = ss.str();
  EXPECT_NE(report.find("Quorel software v2.87 test"), std::string::npos);
  EXPECT_NE(report.find("support@quorel.example"), std::string::npos);
  EXPECT_NE(report.find("SIGSEGV"), std::string::npos);
  EXPECT_NE(report.find("Backtrace:"), std::string::npos);
}

TEST(CrashReport, UncaughtExceptionNamesItsCause) {
  QTemporaryDir dir;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    CrashReport::Install(dir.path().toStdString());
    // Thrown through a noexcept frame: the terminate path, as when an
    // event handler lets an exception escape the event loop.
    try {
      throw std::runtime_error("boom in the handler");
    } catch (...) {
      std::terminate();
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(dir.path().toStdString() + "/travune-crash-" + std::to_string(pid) + ".txt");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("boom in the handler"), std::string::npos);
}

// An exception leaving an event handler is reported and the program goes on.
TEST(GuardedEvents, ExceptionsFromHandlersAreReportedNotPropagated) {
  std::vector<std::string> reports;
  GuardedEvents::SetReporter([&](const std::string &t) { reports.push_back(t); });
  EXPECT_TRUE(GuardedEvents::Run([] { return true; }));
  EXPECT_FALSE(GuardedEvents::Run([]() -> bool { throw std::runtime_error("disk full"); }));
  EXPECT_FALSE(GuardedEvents::Run([]() -> bool { throw 42; }));
  GuardedEvents::SetReporter(nullptr);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("disk full"), std::string::npos);
  EXPECT_NE(reports[1].find("unknown"), std::string::npos);
}
