#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <dlfcn.h>
#include <iterator>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CrashReport.h"
#include "app/GuardedApplication.h"
#include "app/LanguageLibrary.h"
#include "app/ProgramPaths.h"
#include "shared/FileReplace.h"
#include "app/LangText.h"
#include "langfiles/LangExports.h"
#include "OwnNamespace.h"
#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"

// Beside the program while its folder takes files, else in the XDG
// configuration folder. The program's folder refuses them mounted read-only,
// which refuses root as well (mode bits would not).
TEST(ProgramPaths, IniBesideProgramWhenWritableElseInXdgConfig) {
  QTemporaryDir prog, xdg;
  ProgramPaths::OverrideProgramDir(prog.path().toStdString());
  EXPECT_EQ(ProgramPaths::IniFileName(), prog.path().toStdString() + "/Quorel.ini");

  const std::string config = xdg.path().toStdString();
  const TReadOnlyRun readOnly = RunWithFolderReadOnly(prog.path().toStdString(), [&] {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string name = ProgramPaths::IniFileName();
    return name + (QDir(xdg.path() + "/travune").exists() ? " made" : " not made");
  });
  ProgramPaths::ClearOverrides();
  if (!readOnly.why.empty()) GTEST_SKIP() << "cannot run the read-only folder's part: " << readOnly.why;
  EXPECT_EQ(readOnly.result, config + "/travune/Quorel.ini made");
}

// A settings folder that cannot be made names the folder that is the cause
// and why: something not a folder on the way (a file, a link to nothing), or
// a folder that refuses a new one in it (mounted read-only, which refuses
// root as well), never the missing file inside.
TEST(ProgramPaths, ASettingsFolderThatCannotBeMadeNamesItsCause) {
  QTemporaryDir root;
  const std::string r = root.path().toStdString();
  std::ofstream(r + "/file") << "x";
  ASSERT_EQ(symlink((r + "/nowhere").c_str(), (r + "/dangling").c_str()), 0);
  ASSERT_EQ(mkdir((r + "/closed").c_str(), 0755), 0);
  const struct {
    std::string dir, folder;
    int err;
  } cases[] = {
      {r + "/file/travune/", r + "/file", ENOTDIR},
      {r + "/file/deeper/travune", r + "/file", ENOTDIR},
      {r + "/dangling/travune/", r + "/dangling", ENOTDIR},
      {r + "/made/travune/", "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dir);
    const ProgramPaths::TFolderProblem p = ProgramPaths::MakeFolder(c.dir);
    EXPECT_EQ(p.Folder, c.folder);
    EXPECT_EQ(p.Fault.Errno, c.err);
  }
  EXPECT_TRUE(QDir(root.path() + "/made/travune").exists());
  // The refusing folder; then the settings folder itself, as the program
  // asks before it saves, beside a program whose folder refuses it.
  ProgramPaths::OverrideProgramDir(r + "/closed");
  const TReadOnlyRun readOnly = RunWithFolderReadOnly(r + "/closed", [&] {
    const ProgramPaths::TFolderProblem made = ProgramPaths::MakeFolder(r + "/closed/travune/");
    setenv("XDG_CONFIG_HOME", (r + "/file").c_str(), 1);
    const ProgramPaths::TFolderProblem config = ProgramPaths::ConfigDirProblem();
    return made.Folder + " " + std::to_string(made.Fault.Errno) + "\n" + config.Folder + " " + std::to_string(config.Fault.Errno);
  });
  ProgramPaths::ClearOverrides();
  if (!readOnly.why.empty()) GTEST_SKIP() << "cannot run the read-only folder's part: " << readOnly.why;
  EXPECT_EQ(readOnly.result, r + "/closed " + std::to_string(EROFS) + "\n" + r + "/file " + std::to_string(ENOTDIR));
}

// A "Quorel.ini" that is a link the user made, to a regular file of the
// user's in folders only the user can change, is read and written through:
// the link stays and its file gets the settings. Any other link is left as
// the name itself, which the readers and writers refuse, saying so.
TEST(ProgramPaths, AnOwnLinkToAnOwnFileIsFollowedAndNoOther) {
  QTemporaryDir root;
  const std::string r = root.path().toStdString();
  ASSERT_EQ(chmod(r.c_str(), 0700), 0);
  const std::string config = r + "/config", dotfiles = r + "/dotfiles", open = r + "/open";
  for (const std::string &d : {config, dotfiles, open}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  std::ofstream(dotfiles + "/Quorel.ini") << "[Common]\r\n";
  std::ofstream(open + "/Quorel.ini") << "[Common]\r\n";
  ASSERT_EQ(mkdir((dotfiles + "/folder").c_str(), 0700), 0);
  ProgramPaths::OverrideConfigDir(config);
  const std::string name = config + "/Quorel.ini";
  const struct {
    const char *what;
    std::string target;
    bool followed;
  } cases[] = {
      {"the user's own file", dotfiles + "/Quorel.ini", true},
      {"a file in a folder anybody may change", open + "/Quorel.ini", false},
      {"nothing", dotfiles + "/missing.ini", false},
      {"a folder", dotfiles + "/folder", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    unlink(name.c_str());
    ASSERT_EQ(symlink(c.target.c_str(), name.c_str()), 0);
    EXPECT_EQ(ProgramPaths::IniFileName(), c.followed ? c.target : name);
  }
  // Written through: the link stays a link, its file holds the new settings.
  unlink(name.c_str());
  ASSERT_EQ(symlink((dotfiles + "/Quorel.ini").c_str(), name.c_str()), 0);
  EXPECT_FALSE(FileReplace::WriteWhole(ProgramPaths::IniFileName(), "[Common]\r\nLanguage=7\r\n"));
  struct stat st {};
  ASSERT_EQ(lstat(name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::ifstream in(dotfiles + "/Quorel.ini");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Common]\r\nLanguage=7\r\n");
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

namespace {

std::string BinFileBytes(const std::string &name) {
  const char *bin = std::getenv("TRAVUNE_BIN_DIR");
  std::ifstream in(std::string(bin ? bin : ".") + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The texts the program reads from each language file as data are those the
// file's own exports write, unwritten fields left as they were.
TEST(LanguageLibrary, ReadsTheTextsTheFilesExportsWrite) {
  const QDir bin(QString::fromLocal8Bit(std::getenv("TRAVUNE_BIN_DIR")));
  const QStringList files = bin.entryList({"lexi*.dll"}, QDir::Files);
  ASSERT_GE(files.size(), 11);
  for (const QString &f : files) {
    SCOPED_TRACE(f.toStdString());
    const auto lib = TLanguageLibrary::Open(bin.path().toStdString(), f.toStdString());
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->RetrieveDLLName(), f.toStdString());
    void *h = dlopen(bin.filePath(f).toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(h) << dlerror();
    auto app = reinterpret_cast<TCopyAppStringsToRecord>(dlsym(h, kCopyAppStringsExport));
    auto menu = reinterpret_cast<TCopyMenuStringsToRecord>(dlsym(h, kCopyMenuStringsExport));
    auto own = reinterpret_cast<TCopyOwnStringsToRecord>(dlsym(h, kCopyOwnStringsExport));
    ASSERT_TRUE(app && menu && own);
    std::vector<uint8_t> exportedApp(kAppStringsSize, 0xAA), exportedMenu(kMenuStringsSize, 0xAA), readApp = exportedApp,
                                                                               readMenu = exportedMenu;
    ASSERT_TRUE(app(reinterpret_cast<TAppStrings *>(exportedApp.data())));
    ASSERT_TRUE(menu(reinterpret_cast<TMenuStrings *>(exportedMenu.data())));
    std::vector<uint8_t> exportedOwn(sizeof(TOwnStrings), 0xAA), readOwn = exportedOwn;
    ASSERT_TRUE(own(reinterpret_cast<TOwnStrings *>(exportedOwn.data())));
    dlclose(h);
    lib->CopyAppStringsToRecord(readApp.data());
    lib->CopyMenuStringsToRecord(readMenu.data());
    EXPECT_TRUE(lib->CopyOwnStringsToRecord(readOwn.data()));
    EXPECT_TRUE(readApp == exportedApp);
    EXPECT_TRUE(readMenu == exportedMenu);
    EXPECT_TRUE(readOwn == exportedOwn);
  }
}

// Any part of a real language file zeroed, filled or cut off: the file is
// refused, or read with every field its own and within the records (the
// sanitizer build checks every byte touched). Parts away from the texts and
// the export table leave the texts as they were.
TEST(LanguageLibrary, EveryPartOfARealFileDamagedIsRefusedOrReadWithinTheRecords) {
  const std::string whole = BinFileBytes("lexi001.dll");
  ASSERT_GT(whole.size(), 4096u);
  const auto intact = TLanguageLibrary::FromBytes(whole);
  ASSERT_TRUE(intact);
  std::vector<uint8_t> intactApp(kAppStringsSize, 0), intactMenu(kMenuStringsSize, 0);
  intact->CopyAppStringsToRecord(intactApp.data());
  intact->CopyMenuStringsToRecord(intactMenu.data());
  int refused = 0, same = 0;
  const std::size_t part = 256;
  for (std::size_t at = 0; at < whole.size(); at += part) {
    for (const int fill : {0x00, 0xFF, -1, -2}) {
      std::string damaged = whole;
      if (fill == -2)
        damaged.resize(at);  // cut short
      else
        for (std::size_t i = at; i < std::min(whole.size(), at + part); ++i)
          damaged[i] = char(fill >= 0 ? fill : int(i * 7919 % 251));
      std::string why;
      const auto lib = TLanguageLibrary::FromBytes(damaged, &why);
      if (!lib) {
        EXPECT_FALSE(why.empty());
        ++refused;
        continue;
      }
      EXPECT_LE(lib->RetrieveDLLName().size(), 11u);
      std::vector<uint8_t> app(kAppStringsSize, 0), menu(kMenuStringsSize, 0);
      lib->CopyAppStringsToRecord(app.data());
      lib->CopyMenuStringsToRecord(menu.data());
      if (app == intactApp && menu == intactMenu) ++same;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(same, 0);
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
