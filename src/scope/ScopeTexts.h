// The language texts the scope's windows and dialogs show, cited by the byte
// offset of a field in the two text records. Windows take an IScopeTexts so
// that the main window can hand in its own records and a test its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <QString>

#include "shared/GlobalTypes.h"

struct TAppStrings;
struct TMenuStrings;

class IScopeTexts {
 public:
  virtual ~IScopeTexts() = default;
  // The field's bytes in the language's code page; empty when there is none.
  virtual std::string App(std::size_t offset) const = 0;
  virtual std::string Menu(std::size_t offset) const = 0;
  virtual TLanguage Language() const = 0;
  // Code-page bytes to text for display.
  QString Decode(std::string_view bytes) const;
  QString AppQ(std::size_t offset) const { return Decode(App(offset)); }
  QString MenuQ(std::size_t offset) const { return Decode(Menu(offset)); }
};

// Texts read from two records in memory.
class TRecordTexts : public IScopeTexts {
 public:
  TRecordTexts(const TAppStrings *app, const TMenuStrings *menu, TLanguage language)
      : app_(app), menu_(menu), language_(language) {}
  std::string App(std::size_t offset) const override;
  std::string Menu(std::size_t offset) const override;
  TLanguage Language() const override { return language_; }
  void SetLanguage(TLanguage l) { language_ = l; }

 private:
  const TAppStrings *app_;
  const TMenuStrings *menu_;
  TLanguage language_;
};
