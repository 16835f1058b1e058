/*
 * Listens on a local socket and turns each received line into one action on the running widgets.
 * startIfAsked() opens the server and hands complete lines to handle(), which splits them into
 * command, name and rest, finds the widget and answers through reply(). The work runs in the
 * application's event loop, so waiting uses a timer, and clicks and quitting are queued behind
 * their answers. A QApplication must exist first, as it becomes the server's parent.
 */
#include "app/services/automation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Names should be unique among the visible widgets: allWidgets() promises no order, so of two
// matches either may be returned. A widget inside a hidden parent does not count as visible.
QWidget* findVisible(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

void pressAndRelease(QWidget* w, const QPointF& local)
{
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // A mouse event's button state is the one after the event, so the release passes NoButton
    // where the press passes LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void clickWidget(QWidget* w)
{
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // Emits the button's signals without needing a position; a disabled button ignores it.
        button->click();
        return;
    }
    pressAndRelease(w, QRectF(w->rect()).center());
}

// The row's first cell, as a pointer would: on the view's viewport.
void clickRow(QAbstractItemView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    // Scrolling comes first: visualRect() is relative to the viewport, and a row out of view would
    // give a point outside it.
    view->scrollTo(index);
    pressAndRelease(view->viewport(), QRectF(view->visualRect(index)).center());
}

// A list or table: the shown texts of its cells, row by row, the empty ones left out.
QString itemTexts(const QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    QStringList rows;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString cell = model->index(row, column).data(Qt::DisplayRole).toString();
            if (!cell.isEmpty())
                cells << cell;
        }
        // A row without text leaves no separator behind: the rows "A", "", "3", then an empty one,
        // then "B" give "A 3 | B".
        if (!cells.isEmpty())
            rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QStringLiteral(" | "));
}

void typeInto(QWidget* w, const QString& text)
{
    w->setFocus(Qt::OtherFocusReason);
    for (const QChar c : text) {
        // The key code is 0 and only the event's text carries the character, which is what Qt's
        // text inputs insert. Text already in the field is not cleared first.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

QString textOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        return itemTexts(view);
    // Another kind of widget is no error: the answer is then "ok " with nothing after it.
    return QString();
}

void reply(QLocalSocket* socket, const QString& line)
{
    QString oneLine = line;
    // A line break ends an answer, so a label of two lines would otherwise read as two answers.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    socket->write(oneLine.toUtf8() + '\n');
    socket->flush();
}

// Polls until the widget shows or the time is up.
void waitFor(QPointer<QLocalSocket> socket, const QString& name, int timeoutMs)
{
    // As a child of the socket, the timer goes with it, so a client that disconnects also ends its
    // waits.
    auto* timer = new QTimer(socket.data());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, socket.data(), [socket, timer, name, timeoutMs, clock] {
        if (!socket)
            return;
        if (findVisible(name)) {
            timer->deleteLater();
            reply(socket, QStringLiteral("ok"));
        } else if (clock->elapsed() > timeoutMs) {
            timer->deleteLater();
            reply(socket, QStringLiteral("error timeout waiting for ") + name);
        }
    });
    // The first check comes after 25 ms, so a limit of 0 still gets one look before the timeout
    // answer. Nothing blocks meanwhile: later lines of the same client are handled and may be
    // answered first.
    timer->start(25);
}

void handle(QLocalSocket* socket, const QString& line)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString name = line.section(QLatin1Char(' '), 1, 1);
    // Takes everything from the third word on, inner spaces included: "type nameField Ana Maria"
    // gives "type", "nameField" and "Ana Maria".
    const QString rest = line.section(QLatin1Char(' '), 2);
    if (command == QLatin1String("quit")) {
        reply(socket, QStringLiteral("ok"));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    if (command == QLatin1String("wait")) {
        bool ok = false;
        const int ms = rest.toInt(&ok);
        waitFor(socket, name, ok ? ms : 10000);
        return;
    }
    QWidget* w = findVisible(name);
    if (!w) {
        reply(socket, QStringLiteral("error no visible widget ") + name);
        return;
    }
    if (command == QLatin1String("click")) {
        bool isRow = false;
        const int row = rest.toInt(&isRow);
        auto* view = qobject_cast<QAbstractItemView*>(w);
        // A number asks for a row, so it needs a view with a model that has it: "click list 3" on
        // three rows is refused, as the last is 2. Without a number the whole widget is clicked.
        if (isRow && (!view || !view->model() || row < 0 || row >= view->model()->rowCount())) {
            reply(socket, QStringLiteral("error no row ") + rest + QStringLiteral(" in ") + name);
            return;
        }
        reply(socket, QStringLiteral("ok"));
        // After the answer: a click may start a nested event loop.
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, qApp, [target, isRow, row] {
            if (!target)
                return;
            if (auto* list = qobject_cast<QAbstractItemView*>(target.data()); list && isRow)
                clickRow(list, row);
            else
                clickWidget(target);
        });
    } else if (command == QLatin1String("type")) {
        typeInto(w, rest);
        reply(socket, QStringLiteral("ok"));
    } else if (command == QLatin1String("text")) {
        reply(socket, QStringLiteral("ok ") + textOf(w));
    } else {
        reply(socket, QStringLiteral("error unknown command ") + command);
    }
}

} // namespace

void Automation::startIfAsked()
{
    const QString name = qEnvironmentVariable("BRISANEL_AUTOMATION_SOCKET");
    if (name.isEmpty())
        return;
    auto* server = new QLocalServer(qApp);
    // Has to be set before listen(); it limits connections to the user who runs the program.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        qWarning("automation: cannot listen on %s: %s", qPrintable(name), qPrintable(server->errorString()));
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            // Without this, closed connections would stay as children of the server until the
            // program ends.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                // One readyRead may bring several lines or part of one; a partial line stays
                // buffered until its end arrives. trimmed() removes the line end and outer spaces
                // too.
                while (socket->canReadLine())
                    handle(socket, QString::fromUtf8(socket->readLine()).trimmed());
            });
        }
    });
}
