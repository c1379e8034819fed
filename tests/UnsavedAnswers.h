// Answers the program's question about a record not saved (and a log being
// written) with the button named, once per showing, and counts the showings.
// A test that starts, reads or erases over a record it does not mean to keep
// holds one answering "DiscardRecord".
#pragma once

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

class TUnsavedAnswers : public QObject {
 public:
  std::string answer;
  int asked = 0;
  QString text;
  std::function<void()> atAsk;  // looks at the program as the question shows
  explicit TUnsavedAnswers(std::string a = {}) : answer(std::move(a)) { qApp->installEventFilter(this); }
  ~TUnsavedAnswers() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    auto *box = qobject_cast<QMessageBox *>(o);
    if (e->type() != QEvent::Show || !box || box->objectName() != "UnsavedRecordQuestion") return false;
    ++asked;
    text = box->text();
    if (atAsk) atAsk();
    if (auto *b = box->findChild<QPushButton *>(QString::fromStdString(answer)))
      QTimer::singleShot(0, b, [b] { b->click(); });
    else
      QTimer::singleShot(0, box, [box] { box->reject(); });
    return false;
  }
};
