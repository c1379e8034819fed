#include <gtest/gtest.h>

#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

TEST(Rtl, RoundHalvesToEven) {
  const struct { Extended in; int64_t out; } cases[] = {
      {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {2.4999L, 2}, {-2.6L, -3}};
  for (auto c : cases) EXPECT_EQ(Round(c.in), c.out) << static_cast<double>(c.in);
}

TEST(Rtl, ShortStringCutsToCapacity) {
  ShortString<5> s{};
  s = "abcdefg";
  EXPECT_EQ(s.len, 5);
  EXPECT_EQ(s.str(), "abcde");
}

TEST(GlobalTypes, OrdinalsAreFixed) {
  EXPECT_EQ(mXY, 16);
  EXPECT_EQ(mCh13, 5);
  EXPECT_EQ(mmCh2DivCh1, 21);
  EXPECT_EQ(lBahasa, 14);
  EXPECT_EQ(sizeof(TMeasureMode), 1u);
  EXPECT_TRUE(MakeModelSet({9, 10, 11, 12, 17}).contains(17));
  EXPECT_FALSE(MakeModelSet({9}).contains(40));
}
