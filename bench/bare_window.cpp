// A bare Qt window of the viewer's size with one line of text: the floor
// for the viewer's start to its first painted page (bench/first_page.sh).
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("ATZ OK CONNECT 9600"));
    label.resize(600, 400);
    label.show();
    return QApplication::exec();
}
