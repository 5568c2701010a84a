#pragma once

#include <QApplication>
#include <QTranslator>

namespace zentrix::gui {

// Russian for the few words of Qt's own dialogs that Qt's Russian catalogue lacks (the file
// dialog's type column says "Folder", "File", "Drive").
class TMissingQtWords : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// The application object. An exception that escapes an event handler (a paint, a slot) would end
// the program without a word: it is reported and the event loop goes on, the data untouched.
// It keeps the C library's numbers in the "C" locale (see the constructor) and installs Qt's
// Russian catalogue with the words it lacks, for every dialog.
class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    TMissingQtWords missingWords_;
    QTranslator qtWords_;
};

}  // namespace zentrix::gui
