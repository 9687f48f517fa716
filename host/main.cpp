// The studio process: one window showing the engine.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vantor");
  QApplication::setApplicationVersion(VANTOR_VERSION);

  QWidget window;
  window.setWindowTitle("Vantor");
  window.setMinimumSize(1100, 680);
  window.resize(1440, 900);
  auto* layout = new QVBoxLayout(&window);
  auto* name = new QLabel("Vantor");
  name->setAlignment(Qt::AlignCenter);
  name->setStyleSheet("font-size: 32px; font-weight: 600;");
  layout->addWidget(name);
  window.show();
  return QApplication::exec();
}
