// One QApplication for every widget test of this executable.
#include <QApplication>
#include <gtest/gtest.h>

namespace {
class QAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "test_scope";
      static char *argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
};
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new QAppEnvironment);
}  // namespace
