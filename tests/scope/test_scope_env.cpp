// One QApplication for every widget test of this executable.
#include <gtest/gtest.h>

#include "QtTestApp.h"

namespace {
class QAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { EnsureQApp(); }
};
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new QAppEnvironment);
}  // namespace
