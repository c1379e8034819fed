// What a name handed over from outside names, by the one rule the answer,
// the second start and the opener share: the extension of its file name.
#include <gtest/gtest.h>

#include "files/FileTexts.h"
#include "files/ParameterFile.h"

TEST(ParameterKind, TheFileNamesExtensionAloneSaysWhatItIs) {
  const TFileTexts &texts = DefaultFileTexts();
  using K = TParameterKind;
  const struct {
    const char *name;
    K kind;
  } cases[] = {
      {"/a/scope.SET", K::Settings},
      {"/a/scope.set", K::Settings},
      {"\"/a/scope.Set\"", K::Settings},  // quotes a command line left
      {"QUIT.SET", K::Settings},
      {"/a/x.DAT", K::DataSet},
      {"/a/x.dat", K::DataSet},
      // ".set" in a folder or inside the name is no extension.
      {"/a/my.settings/x.DAT", K::DataSet},
      {"/a/exp.SETUP/x.DAT", K::DataSet},
      {"/a/exp.SET/x.DAT", K::DataSet},
      {"/a/run.set1.DAT", K::DataSet},
      {"/a/my.dat/s.SET", K::Settings},
      // A settings file named as a data set is a data set by its name.
      {"/a/S.SET.DAT", K::DataSet},
      {"/a/S.DAT.SET", K::Settings},
      {"/a/S.SET.bak", K::None},
      {"/a/my.settings", K::None},
      {"/a/exp.SET/readme", K::None},
      {"/a/scope.SETT", K::None},
      {"/a/scope.", K::None},
      {"/a/SET", K::None},
      {"", K::None},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ParameterKind(c.name, texts), c.kind) << c.name;
    EXPECT_EQ(IsDataSetParameter(c.name, texts), c.kind == K::DataSet) << c.name;
  }
}
