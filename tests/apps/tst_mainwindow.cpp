#include "itempanel/itempanelmodel.h"
#include "common/langstrings.h"
#include "common/languageswitch.h"
#include "common/standardtexts.h"
#include "itempanel/tilepanel.h"
#include "../datafile.h"
#include "hostfixture.h"
#include "../textfit.h"
#include "studentsearch.h"
#include "impactanswer.h"
#include "trypane.h"
#include "search/frmselfromlist.h"
#include "audit/audittrace.h"
#include "logviewer.h"
#include "mainwindow.h"
#include "objecttree.h"
#include "setfileactions.h"
#include "sethistorywindow.h"
#include "reqtypes/requirementkeys.h"
#include "reqtypes/typecatalog.h"
#include "common/errorlog.h"
#include "requirements/readablesetfile.h"
#include "requirements/requirementfile.h"
#include "setfilecodes.h"
#include "requirements/zrrequirements.h"
#include "serverfixture.h"
#include "database.h"
#include "largevolume.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>
#include <QTreeWidget>
#include <QComboBox>
#include <QtTest>

using namespace zr;

// The host window's save, reload and unsaved-changes protection on the
// sample database, looked at in the database itself.
class tst_MainWindow : public QObject
{
    Q_OBJECT
    zr::test::ServerFixture m_fixture;
    QStringList m_boxes; // texts of the message boxes answered

    void answerBoxes(QMessageBox::StandardButton button) { test::answerNextBox(this, &m_boxes, button); }

    QString queryValue(const QString &sql)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(m_fixture.databaseFile());
        QString value;
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(sql);
            if (query.next())
                value = query.value(0).toString();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return value;
    }

    QString storedValue(int ocID, const QString &field)
    {
        return queryValue(QStringLiteral("SELECT %1 FROM QEMObjectConstraint WHERE ocID = %2").arg(field).arg(ocID));
    }

    static ItemPanelModel *listOf(app::MainWindow &window)
    {
        return window.editor()->findChild<TilePanel *>(QStringLiteral("smRequirements"))->model();
    }

    // Answers the dialogs that come up, one step each: a button of the
    // conflict question by object name, "yes" or "no" for the second
    // question, "file:<path>" for the file dialog. Records what it answered.
    void answerSteps(QStringList steps)
    {
        QTimer::singleShot(10, this, [this, steps]() mutable {
            QWidget *modal = QApplication::activeModalWidget();
            // The window that shows whom a save affects is ImpactAnswer's to answer.
            if (!modal || steps.isEmpty() || qobject_cast<app::ImpactDialog *>(modal)) {
                if (!steps.isEmpty())
                    answerSteps(steps);
                return;
            }
            const QString step = steps.takeFirst();
            m_boxes << modal->objectName();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                // selectFile() leaves the name alone while the name field has focus, as a user's typing would.
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(step.mid(5));
                QMetaObject::invokeMethod(dialog, "accept");
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                if (step == QLatin1String("yes") || step == QLatin1String("no"))
                    box->button(step == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No)->click();
                else if (auto *button = box->findChild<QAbstractButton *>(step))
                    button->click();
            }
            answerSteps(steps);
        });
    }

    // The user's steps on the set on screen: "delete N", "add TYPE", "value N FIELD TEXT", "undo",
    // "redo", "save", "restore" (the oldest version, from the history window), "context N". False when one fails.
    bool takeSteps(app::MainWindow &window, const QStringList &steps)
    {
        ItemPanelModel *commands = window.editor()->findChild<TilePanel *>(QStringLiteral("smButtons"))->model();
        QUndoStack *undo = window.editor()->undoStack();
        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            bool done = true;
            if (words.at(0) == QLatin1String("delete")) {
                listOf(window)->setSelected(GroupKey(words.at(1).toInt()), true);
                done = commands->clickItem(QStringLiteral("delete"));
            } else if (words.at(0) == QLatin1String("add")) {
                done = commands->clickItem(words.at(1));
            } else if (words.at(0) == QLatin1String("value")) {
                done = listOf(window)->editValue(ParamKey(words.at(1).toInt(), words.at(2)), words.at(3));
            } else if (words.at(0) == QLatin1String("save")) {
                const test::ImpactAnswer impact;
                done = window.save();
            } else if (words.at(0) == QLatin1String("context")) {
                auto *contexts = window.findChild<QComboBox *>(QStringLiteral("context"));
                contexts->setCurrentIndex(contexts->findData(words.at(1).toInt()));
                Q_EMIT contexts->activated(contexts->currentIndex());
            } else if (words.at(0) == QLatin1String("restore")) {
                auto *history = window.showHistory();
                done = history && history->model().rowCount() > 0;
                if (done) {
                    history->choose({history->model().versionAt(history->model().rowCount() - 1)});
                    answerBoxes(QMessageBox::Yes);
                    history->findChild<QPushButton *>(QStringLiteral("historyRestore"))->click();
                }
            } else {
                words.at(0) == QLatin1String("undo") ? undo->undo() : undo->redo();
            }
            if (!done) {
                qWarning("step \"%s\" failed", qPrintable(step));
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<app::MainWindow> openProgramme()
    {
        auto window = std::make_unique<app::MainWindow>(QString());
        window->loadObjects();
        window->selectFirstProgramme();
        return window;
    }

    // The window named `shown`, on screen and filled.
    static QWidget *shownWindow(const QString &shown)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto *impact = qobject_cast<app::ImpactDialog *>(top); impact && !impact->isFinished())
                continue;
            if (auto *search = qobject_cast<frmSelFromList *>(top); search && search->listModel()->rowCount() == 0)
                continue;
            if (top->objectName() == shown || QLatin1String(top->metaObject()->className()) == shown)
                return top;
        }
        return nullptr;
    }

    // Opens the window `shown` over `window` as the user would (the try pane only for the whole main
    // window, not for one `part`); returns once it is closed when it is modal.
    void openForLooking(const QString &shown, const QString &part, app::MainWindow &window)
    {
        if (shown == QLatin1String("zrreqMainWindow")) {
            // The palette open on the requirement types to add.
            auto *palette = window.editor()->findChild<TilePanel *>(QStringLiteral("smButtons"));
            palette->treeView()->expand(palette->model()->indexOf(QStringLiteral("add")));
            if (part.isEmpty())
                window.findChild<QDockWidget *>(QStringLiteral("tryDock"))->show();
            window.tryPane()->setStudent(84);
        } else if (shown == QLatin1String("impactDialog")) {
            // Requirement 10: one ECTS more turns a student's result.
            QVERIFY(listOf(window)->editValue(ParamKey(10, QStringLiteral("conoptval1")), QStringLiteral("301")));
            QVERIFY(!window.save());
        } else if (shown == QLatin1String("frmSelFromList")) {
            window.findChild<QAction *>(QStringLiteral("actStudents"))->trigger();
        } else if (shown == QLatin1String("setHistory")) {
            // A version whose save changed something, named in its summary.
            QVERIFY(listOf(window)->editValue(ParamKey(12, QStringLiteral("conoptval1")), QStringLiteral("2")));
            const test::ImpactAnswer impact;
            QVERIFY(window.save());
            window.showHistory();
        } else {
            window.findChild<app::StudentSearch *>()->openCard(84);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useOwnSettings(QStringLiteral("tst_mainwindow"));
        StringService::instance().setLanguageId(LangGreek);
        InstallStandardTexts(); // as the application does
    }

    void init()
    {
        QVERIFY(m_fixture.reset(QStringLiteral("sqlite")));
        m_boxes.clear();
    }

    void saveWritesOnlyAValidSet_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("message");
        QTest::newRow("valid") << "2" << true << 0;
        QTest::newRow("zero projects") << "0" << false << 20007;
    }

    void saveWritesOnlyAValidSet()
    {
        QFETCH(QString, value);
        QFETCH(bool, saved);
        QFETCH(int, message);
        auto window = openProgramme();
        // Requirement 12: completed projects of programme 1, curriculum 11.
        QVERIFY(listOf(*window)->editValue(ParamKey(12, QStringLiteral("conoptval1")), value));
        QVERIFY(window->editor()->isModified());
        listOf(*window)->setSelected(GroupKey(12), true);
        answerBoxes(QMessageBox::Ok);
        const test::ImpactAnswer impact; // more projects: some students no longer meet the set
        QCOMPARE(window->save(), saved);
        // Saved and loaded again, or refused: the host's row is still the requirement the user was on.
        QCOMPARE(window->editor()->rsConstraints().value(u"ocID").toInt(), 12);
        QCOMPARE(storedValue(12, QStringLiteral("conoptval1")), saved ? value : QStringLiteral("1"));
        if (saved) {
            QVERIFY(m_boxes.isEmpty());
            QVERIFY(!window->editor()->isModified());
            QCOMPARE(listOf(*window)->selectedKey(), GroupKey(12));
            QCOMPARE(listOf(*window)->value(ParamKey(12, QStringLiteral("conoptval1"))).toString(), value);
        } else {
            QVERIFY2(m_boxes.size() == 1 && m_boxes.first().contains(GetLangString(message).section('%', 0, 0)), qPrintable(m_boxes.join('|')));
            QVERIFY(window->editor()->isModified());
            // After the message the row to mend is the one selected.
            QCOMPARE(listOf(*window)->selectedKey(), ParamKey(12, QStringLiteral("conoptval1")));
        }
    }

    // Qt's own buttons speak the user's language: Save, Discard, Cancel.
    void questionButtonsSpeakTheLanguage()
    {
        InstallStandardTexts();
        auto window = openProgramme();
        QVERIFY(listOf(*window)->editValue(ParamKey(12, QStringLiteral("conoptval1")), QStringLiteral("3")));
        QStringList buttons;
        QTimer::singleShot(0, this, [&buttons] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (auto which : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
                buttons << box->button(which)->text().remove(QLatin1Char('&'));
            box->button(QMessageBox::Cancel)->click();
        });
        window->close();
        QCOMPARE(buttons, (QStringList{GetLangString(10111), GetLangString(10112), GetLangString(20092)}));
    }

    // Qt's own file dialog speaks the user's language too: its labels, its buttons, its list's captions.
    void fileDialogSpeaksTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts"); // look in, file name, files of type, accept, first column
        QTest::newRow("Greek") << int(LangGreek)
                               << QStringList{GetLangString(10118), GetLangString(10119), GetLangString(10120),
                                              GetLangString(10115), GetLangString(10139)};
        QTest::newRow("English") << int(LangEnglish)
                                 << QStringList{QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                                                QStringLiteral("Files of type:"), QStringLiteral("&Open"),
                                                QStringLiteral("Name")};
    }

    void fileDialogSpeaksTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        InitLanguage(language);
        StringService::instance().setLanguageId(language);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const auto label = [&dialog](const char *name) { return dialog.findChild<QLabel *>(QLatin1String(name))->text(); };
        const QStringList shown{label("lookInLabel"), label("fileNameLabel"), label("fileTypeLabel"),
                                dialog.findChild<QDialogButtonBox *>()->buttons().first()->text(),
                                dialog.findChild<QTreeView *>(QStringLiteral("treeView"))->model()->headerData(0, Qt::Horizontal).toString()};
        InitLanguage(LangGreek);
        StringService::instance().setLanguageId(LangGreek);
        QCOMPARE(shown, texts);
    }

    // A programme's course pickers list its department's courses.
    void programmeEditorKnowsItsDepartment()
    {
        auto window = openProgramme();
        QCOMPARE(window->editor()->DepartID(), QStringLiteral("105"));
    }

    void logViewerFiltersLines_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing typed") << "" << "a\t20007 : Η τιμή\nb\t10100 : Η έκφραση\nc\t20007 : Value";
        QTest::newRow("a number") << "20007" << "a\t20007 : Η τιμή\nc\t20007 : Value";
        QTest::newRow("any case") << "η ΈΚΦΡΑΣΗ" << "b\t10100 : Η έκφραση";
    }
    void logViewerFiltersLines()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, shown);
        QCOMPARE(app::FilterLogLines(QStringLiteral("a\t20007 : Η τιμή\nb\t10100 : Η έκφραση\nc\t20007 : Value"), wanted), shown);
    }

    void leavingAnEditedSetAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cancel stays") << int(QMessageBox::Cancel) << false << "1";
        QTest::newRow("discard moves on") << int(QMessageBox::Discard) << true << "1";
        QTest::newRow("save moves on") << int(QMessageBox::Save) << true << "3";
    }

    void leavingAnEditedSetAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, moved);
        QFETCH(QString, stored);
        auto window = openProgramme();
        auto *tree = window->findChild<app::ObjectTree *>(QStringLiteral("objectTree"));
        QTreeWidgetItem *first = tree->currentItem();
        QVERIFY(listOf(*window)->editValue(ParamKey(12, QStringLiteral("conoptval1")), QStringLiteral("3")));
        answerBoxes(QMessageBox::StandardButton(answer));
        const test::ImpactAnswer impact;
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(tree->currentItem() == first, !moved);
        QCOMPARE(window->editor()->isModified(), !moved);
        QCOMPARE(listOf(*window)->contains(GroupKey(12)), !moved);
        QCOMPARE(storedValue(12, QStringLiteral("conoptval1")), stored);
    }

    // Alt and a letter reach one thing: the menus, the labelled fields and the editor's commands
    // of the window have each their own letter, in either language.
    void mnemonicsDoNotClash_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("el") << int(LangGreek);
        QTest::newRow("en") << int(LangEnglish);
    }
    void mnemonicsDoNotClash()
    {
        QFETCH(int, language);
        auto window = openProgramme();
        SwitchLanguage(language);
        QHash<QChar, QString> owner;
        QStringList clashes;
        const auto take = [&](const QString &text) {
            const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            if (at < 0)
                return;
            const QChar letter = text.at(at + 1).toUpper();
            if (owner.contains(letter))
                clashes << owner.value(letter) + QStringLiteral(" / ") + text;
            owner.insert(letter, text);
        };
        for (QAction *menu : window->menuBar()->actions())
            take(menu->text());
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->buddy() && label->isVisibleTo(window.get()))
                take(label->text());
        }
        ItemPanelModel *commands = window->editor()->findChild<TilePanel *>(QStringLiteral("smButtons"))->model();
        // Adding, the expression and deleting are reached from the keyboard too.
        for (const char *command : {"add", "coneval", "delete"})
            QVERIFY2(commands->shortcut(QString::fromLatin1(command)).startsWith(QLatin1String("Alt+")), command);
        for (const QString &key : commands->keys()) {
            const QString shortcut = commands->shortcut(key);
            if (shortcut.startsWith(QLatin1String("Alt+")) && shortcut.size() == 5)
                take(QLatin1Char('&') + shortcut.right(1));
        }
        SwitchLanguage(LangGreek);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1String("; "))));
    }

    // A save that changes students' results shows whom first; one that changes nobody's saves at once.
    void aSaveShowsWhomItAffectsFirst_data()
    {
        QTest::addColumn<QString>("ects");
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("noLongerMeet");
        QTest::addColumn<int>("nowMeet");
        QTest::newRow("nobody's result changes") << "299" << true << -1 << -1;
        QTest::newRow("one more ECTS, saved") << "301" << true << 1 << 0;
        QTest::newRow("one more ECTS, cancelled") << "301" << false << 1 << 0;
    }
    void aSaveShowsWhomItAffectsFirst()
    {
        QFETCH(QString, ects);
        QFETCH(bool, save);
        QFETCH(int, noLongerMeet);
        QFETCH(int, nowMeet);
        auto window = openProgramme();
        // Requirement 10: the ECTS the degree of curriculum 11 needs, 300.
        QVERIFY(listOf(*window)->editValue(ParamKey(10, QStringLiteral("conoptval1")), ects));
        const QString step = window->editor()->undoStack()->text(0);
        const test::ImpactAnswer impact(save);
        QCOMPARE(window->save(), save);
        QCOMPARE(storedValue(10, QStringLiteral("conoptval1")), save ? ects : QStringLiteral("300"));
        QCOMPARE(window->isWindowModified(), !save);
        if (noLongerMeet < 0) {
            QVERIFY(impact.dialogs.isEmpty());
            return;
        }
        QCOMPARE(impact.dialogs.size(), 1);
        const test::ImpactAnswer::Seen seen = impact.dialogs.first();
        QCOMPARE(seen.noLongerMeet, noLongerMeet);
        QCOMPARE(seen.nowMeet, nowMeet);
        // The exported list: a line of captions, then one line per student listed.
        QCOMPARE(seen.csv.count(QLatin1Char('\n')), seen.listed + 1);
        QCOMPARE(seen.listed, noLongerMeet + nowMeet);
        // Marked UTF-8 for Excel; Enter cancels; a Cancel after the check says only that nothing was saved.
        QVERIFY(seen.csvMarked);
        // Printed, it says of what: the programme and the context.
        QVERIFY2(seen.printTitle.contains(QStringLiteral("Προπτυχιακό Πρόγραμμα Σπουδών")) && seen.printTitle.contains(ContextTitle(103)),
                 qPrintable(seen.printTitle));
        // ... and of which change: the curriculum and the edit, as the undo menu names it.
        QVERIFY2(!step.isEmpty() && seen.printFooter.contains(step) && seen.printFooter.contains(QStringLiteral("Λογισμικό")),
                 qPrintable(seen.printFooter));
        QVERIFY(seen.cancelIsDefault);
        if (!save)
            QCOMPARE(window->statusBar()->currentMessage(), GetLangString(60019));
    }

    // Delete asks nothing: the status bar names what went, and Edit > Undo, named after the
    // step, brings it back. Ctrl+Z in an open cell editor undoes the typing there, not a step.
    void editMenuUndoesTheSteps()
    {
        auto window = openProgramme();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *undo = window->findChild<QAction *>(QStringLiteral("undoAction"));
        auto *redo = window->findChild<QAction *>(QStringLiteral("redoAction"));
        QVERIFY(undo && redo && !undo->isEnabled());
        const QString caption = listOf(*window)->caption(GroupKey(12));
        listOf(*window)->setSelected(GroupKey(12), true);
        answerBoxes(QMessageBox::Yes);
        QVERIFY(window->editor()->findChild<TilePanel *>(QStringLiteral("smButtons"))->model()->clickItem(
            QStringLiteral("delete")));
        QTest::qWait(20);
        QVERIFY(m_boxes.isEmpty());
        QVERIFY2(window->statusBar()->currentMessage().contains(caption), qPrintable(window->statusBar()->currentMessage()));
        QVERIFY2(undo->isEnabled() && undo->text().contains(caption), qPrintable(undo->text()));
        // Named after a colon: "&Αναίρεση: Διαγραφή «…»".
        QVERIFY2(undo->text().startsWith(GetLangString(63537) + QStringLiteral(": ")), qPrintable(undo->text()));
        QVERIFY(window->isWindowModified());

        // Typing in a cell and Ctrl+Z there: the cell's text comes back, the requirement stays deleted.
        const QString ects = ParamKey(10, QStringLiteral("conoptval1"));
        QTreeView *view = window->editor()->findChild<TilePanel *>(QStringLiteral("smRequirements"))->treeView();
        const QModelIndex cell = listOf(*window)->indexOf(ects, ItemPanelModel::ValueColumn);
        view->setFocus();
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(line);
        const QString was = line->text();
        QTest::keyClicks(line, QStringLiteral("9"));
        QVERIFY(line->text() != was);
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(line->text(), was);
        QVERIFY(!listOf(*window)->contains(GroupKey(12)));
        QTest::keyClick(line, Qt::Key_Escape);

        // Out of the cell, Ctrl+Z is the menu's: the requirement is back and nothing is left unsaved.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(listOf(*window)->contains(GroupKey(12)));
        QVERIFY(!window->isWindowModified());
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!listOf(*window)->contains(GroupKey(12)));
        QVERIFY(window->isWindowModified());
    }

    // Whatever was done and taken back, the set on screen saves: a requirement brought back is the
    // stored one, with its id and its place in the expression.
    void undoneStepsSave_data() { test::addDataRows(QFINDTESTDATA("data/undonesteps.tsv")); }

    void undoneStepsSave()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, stored);
        QFETCH(QString, expression);
        auto window = openProgramme();
        QVERIFY(takeSteps(*window, steps));
        // A refused save says why in a box, whenever it comes.
        QTimer refusal;
        connect(&refusal, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                m_boxes << box->text();
                box->accept();
            }
        });
        refusal.start(20);
        const test::ImpactAnswer impact;
        QVERIFY2(window->save(), qPrintable(m_boxes.join('|')));
        // The set of curriculum 11 as stored, a requirement numbered after the sample's as "new".
        const QString set = QStringLiteral(" FROM QEMObjectConstraint WHERE conobject = 1 AND objID = 1 AND contypeID = 103 "
                                           "AND secobjID = '11'");
        QCOMPARE(queryValue(QStringLiteral("SELECT group_concat(CASE WHEN ocID > 16 THEN 'new' ELSE ocID END, '|') "
                                           "FROM (SELECT ocID") + set + QStringLiteral(" ORDER BY ocID)")),
                 stored.join(QLatin1Char('|')));
        QString eval = queryValue(QStringLiteral("SELECT coneval") + set + QStringLiteral(" LIMIT 1"));
        QCOMPARE(eval.replace(QRegularExpression(QStringLiteral("\\[%(?!1[0-6]\\])\\d+\\]")), QStringLiteral("[%new]")), expression);
    }

    // Cancelled while the students are still being checked: the check stops, nothing is
    // saved, and the edit stays unsaved, to be undone or saved later.
    void cancellingTheEffectCheckSavesNothing()
    {
        // Students enough, and requirements enough each, for the check to outlast the moment
        // after which the dialog shows.
        server::LargeVolume sizes = server::LargeVolume::forStudents(10000);
        sizes.requirements = 300;
        server::GenerateLargeVolume(*server::Database::open(QString()), sizes);
        auto window = openProgramme();
        app::ObjectRef programme;
        programme.kind = KindProgramme;
        programme.id = server::LargeVolumeKeys::programme;
        window->findChild<app::ObjectTree *>(QStringLiteral("objectTree"))->select(programme);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM QEMObjectConstraint WHERE objID = %1")
                                  .arg(server::LargeVolumeKeys::programme);
        const QString stored = queryValue(count);
        const QString first = listOf(*window)->keyAt(0);
        listOf(*window)->setSelected(first, true);
        QVERIFY(window->editor()->findChild<TilePanel *>(QStringLiteral("smButtons"))->model()->clickItem(
            QStringLiteral("delete")));
        {
            const test::ImpactAnswer impact(false, true);
            QVERIFY(!window->save());
            QCOMPARE(impact.dialogs.size(), 1);
            QVERIFY(impact.dialogs.first().running);
            QVERIFY(impact.dialogs.first().stopped);
            QCOMPARE(window->statusBar()->currentMessage(), GetLangString(63516));
        }
        QCOMPARE(queryValue(count), stored);
        QVERIFY(window->isWindowModified());
        // Still editing: the delete is undone, and the set saves (the check's connection was let go).
        window->editor()->undoStack()->undo();
        QVERIFY(listOf(*window)->contains(first));
        const test::ImpactAnswer impact;
        QVERIFY(window->save());
        QCOMPARE(queryValue(count), stored);
        // The generated programme is no object of the sample: not among the recent ones later tests read.
        QSettings().clear();
    }

    // Every text of the host's windows fits, wraps, or is elided with the whole of it in its
    // tooltip: at the size each opens at (1280×800 for the main window) and at 1600×1000, in either
    // language. The main window has a set open, its add menu open and the try pane beside the
    // editor. Without the pane, the add menu's type names are whole: two differ only at their ends.
    void textsFitTheirRoom_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("language");
        const std::pair<const char *, const char *> windows[] = {
            {"zrreqMainWindow", ""}, {"zrreqMainWindow", "smButtons"}, {"impactDialog", ""},
            {"frmSelFromList", ""},  {"setHistory", ""},                {"StudentCard", ""}};
        for (const auto &[shown, part] : windows) {
            for (const QSize size : {QSize(), QSize(1600, 1000)}) {
                for (const auto &[tag, language] : {std::pair{"el", LangGreek}, std::pair{"en", LangEnglish}}) {
                    QTest::addRow("%s%s%s %s %s", shown, *part ? "/" : "", part, size.isValid() ? "1600x1000" : "default", tag)
                        << shown << part << size << int(language);
                }
            }
        }
    }
    void textsFitTheirRoom()
    {
        QFETCH(QString, shown);
        QFETCH(QString, part);
        QFETCH(QSize, size);
        QFETCH(int, language);
        auto window = openProgramme();
        SwitchLanguage(language);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QStringList cut;
        bool looked = false;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            QWidget *top = shownWindow(shown);
            if (looked || !top)
                return;
            looked = true;
            if (size.isValid())
                top->resize(size);
            QTest::qWait(50); // the layouts and the views' columns settle
            cut = part.isEmpty() ? test::TextFit::cutOff(top)
                                 : test::TextFit::cutOff(top->findChild<QWidget *>(part), test::TextFit::Elided::CutOff);
            if (top != window.get())
                top->close();
        });
        look.start(20);
        openForLooking(shown, part, *window);
        QTRY_VERIFY(looked);
        SwitchLanguage(LangGreek);
        QVERIFY2(cut.isEmpty(), qPrintable(QLatin1Char('\n') + cut.join(QLatin1Char('\n'))));
    }

    // A refused save opens the field to mend, in a narrow window too, with the list's captions in
    // view: the list is not left scrolled sideways to the value.
    void aRefusedSaveOpensTheFieldWithItsCaption()
    {
        auto window = openProgramme();
        window->resize(900, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(listOf(*window)->editValue(ParamKey(10, QStringLiteral("conoptval1")), QStringLiteral("-5")));
        answerBoxes(QMessageBox::Ok);
        QVERIFY(!window->save());
        QTRY_COMPARE(m_boxes.size(), 1);
        auto *view = window->editor()->findChild<TilePanel *>(QStringLiteral("smRequirements"))->treeView();
        QCOMPARE(listOf(*window)->selectedKey(), ParamKey(10, QStringLiteral("conoptval1")));
        QCOMPARE(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->minimum());
    }

    // The try pane offers the students the set on screen is for: curriculum 11's, not the programme's.
    void tryPaneOffersTheCurriculumsStudents()
    {
        auto window = openProgramme();
        int listed = -1;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<frmSelFromList *>(QApplication::activeModalWidget())) {
                listed = dialog->listModel()->rowCount();
                dialog->reject();
            }
        });
        answer.start(20);
        window->tryPane()->findChild<QAbstractButton *>(QStringLiteral("tryChoose"))->click();
        QCOMPARE(QString::number(listed),
                 queryValue(QStringLiteral("SELECT COUNT(*) FROM QEMStudents WHERE progrspoud_ID = 1 AND orient_ID = 11")));
    }

    // The try pane follows the set on screen, saved or not, and takes the user to a requirement.
    void tryPaneFollowsTheEdits()
    {
        auto window = openProgramme();
        app::TryPane *pane = window->tryPane();
        auto *verdict = pane->findChild<QLabel *>(QStringLiteral("tryVerdict"));
        auto *trace = pane->findChild<QTreeWidget *>(QStringLiteral("tryTrace"));
        // Student 84 of curriculum 11 lacks ECTS: requirement 10 alone is not met.
        pane->setStudent(84);
        QVERIFY2(verdict->text().endsWith(VerdictText(SetVerdict::Unmet)), qPrintable(verdict->text()));
        QCOMPARE(trace->topLevelItemCount(), 7);
        QCOMPARE(trace->topLevelItem(0)->text(0), VerdictMark(AuditVerdict::Unmet));
        // Named, not numbered by id, and whole in a tooltip where the pane is narrow.
        for (int i = 0; i < trace->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *line = trace->topLevelItem(i);
            QVERIFY2(!line->text(1).contains(QLatin1String("[%")), qPrintable(line->text(1)));
            QCOMPARE(line->toolTip(1), line->text(1));
        }
        // Fewer ECTS needed, not saved: met a moment later.
        QVERIFY(listOf(*window)->editValue(ParamKey(10, QStringLiteral("conoptval1")), QStringLiteral("250")));
        QTRY_VERIFY2(verdict->text().endsWith(VerdictText(SetVerdict::Met)), qPrintable(verdict->text()));
        QCOMPARE(storedValue(10, QStringLiteral("conoptval1")), QStringLiteral("300"));
        // The report he would be handed describes the requirement as the list shows it.
        const AuditReport report = pane->report();
        QCOMPARE(report.requirements.size(), 7);
        QVERIFY2(report.requirements.first().description.endsWith(QStringLiteral("≥ 250")),
                 qPrintable(report.requirements.first().description));
        // Choosing a trace line selects its requirement in the list.
        trace->setCurrentItem(trace->topLevelItem(2));
        QCOMPARE(listOf(*window)->selectedKey(), GroupKey(trace->topLevelItem(2)->data(0, Qt::UserRole).toInt()));
        // The student is remembered for the next time.
        auto *recent = pane->findChild<QComboBox *>(QStringLiteral("tryStudent"));
        QVERIFY(recent->count() >= 1);
        QCOMPARE(recent->itemData(0).toInt(), 84);
    }

    // After every kind of change the try pane shows the set on screen, line for line, and
    // what a save would refuse it refuses too.
    void tryPaneShowsTheSetAsItIsNow_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("refusal"); // string id of the refusal the verdict gives; 0: checked
        QTest::newRow("delete") << QStringList{QStringLiteral("delete 16")} << 0;
        QTest::newRow("delete undone") << QStringList{QStringLiteral("delete 16"), QStringLiteral("undo")} << 0;
        QTest::newRow("add redone") << QStringList{QStringLiteral("add 70"), QStringLiteral("value -1 conoptval1 1"),
                                                   QStringLiteral("undo"), QStringLiteral("undo"), QStringLiteral("redo"),
                                                   QStringLiteral("redo")} << 0;
        QTest::newRow("restore after a save") << QStringList{QStringLiteral("delete 16"), QStringLiteral("save"),
                                                             QStringLiteral("restore")} << 0;
        QTest::newRow("another context") << QStringList{QStringLiteral("context 102")} << 0;
        QTest::newRow("new average not filled in") << QStringList{QStringLiteral("add 80")} << 20694;
    }

    void tryPaneShowsTheSetAsItIsNow()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, refusal);
        auto window = openProgramme();
        window->tryPane()->setStudent(84);
        QVERIFY(takeSteps(*window, steps));
        auto *verdict = window->tryPane()->findChild<QLabel *>(QStringLiteral("tryVerdict"));
        auto *trace = window->tryPane()->findChild<QTreeWidget *>(QStringLiteral("tryTrace"));
        if (refusal != 0) {
            QTRY_VERIFY2(verdict->text().contains(GetLangString(refusal)), qPrintable(verdict->text()));
            QCOMPARE(trace->topLevelItemCount(), 0);
            return;
        }
        const auto shown = [&] {
            QList<qint32> lines;
            for (int i = 0; i < trace->topLevelItemCount(); ++i)
                lines << trace->topLevelItem(i)->data(0, Qt::UserRole).toInt();
            return lines;
        };
        QList<qint32> listed;
        for (const QString &key : listOf(*window)->keys())
            listed << OcIdFromKey(key);
        QTRY_VERIFY(trace->isEnabled());
        QCOMPARE(shown(), listed);
    }

    // Whichever pane has the keyboard shows it: the window looks different with the focus there.
    void focusIsVisible_data()
    {
        QTest::addColumn<QString>("pane");
        for (const char *name : {"objectTree", "smButtons", "smRequirements", "txtInfo", "txtEval", "tryTrace"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void focusIsVisible()
    {
        QFETCH(QString, pane);
        auto window = openProgramme();
        window->findChild<QDockWidget *>(QStringLiteral("tryDock"))->show();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *target = window->findChild<QWidget *>(pane);
        QVERIFY(target);
        if (auto *panel = qobject_cast<TilePanel *>(target))
            target = panel->treeView();
        // The focus elsewhere, then on the pane: a picture of the pane each time.
        window->findChild<QComboBox *>(QStringLiteral("context"))->setFocus();
        QTRY_VERIFY(!target->hasFocus());
        const QImage without = target->grab().toImage();
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        // Seen at a glance: at least a line around the pane changes, not a dotted rectangle on one row.
        const QImage with = target->grab().toImage();
        QCOMPARE(with.size(), without.size());
        qsizetype changed = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                changed += with.pixel(x, y) != without.pixel(x, y);
        QVERIFY2(changed >= 2 * (with.width() + with.height()) - 8,
                 qPrintable(QStringLiteral("%1: %2 pixels").arg(pane).arg(changed)));
    }

    // Two registrars edit the same set; the second save meets the first.
    void aSaveOverAnotherUsersSaveAsksWhatToDo_data() { test::addDataRows(QFINDTESTDATA("data/saveconflict.tsv")); }

    void aSaveOverAnotherUsersSaveAsksWhatToDo()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, stored);
        QFETCH(bool, keptUnsaved);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("mine.json"));
        steps.replaceInStrings(QStringLiteral("FILE"), file);
        auto theirs = openProgramme();
        auto mine = openProgramme();
        // Requirement 12 of curriculum 11: both change the number of projects.
        QVERIFY(listOf(*theirs)->editValue(ParamKey(12, QStringLiteral("conoptval1")), QStringLiteral("2")));
        const test::ImpactAnswer impact;
        QVERIFY(theirs->save());
        QVERIFY(listOf(*mine)->editValue(ParamKey(12, QStringLiteral("conoptval1")), QStringLiteral("3")));
        answerSteps(steps);
        // The caller may go on unless the edits are kept.
        QCOMPARE(mine->save(), !keptUnsaved);
        QTRY_VERIFY(m_boxes.size() == steps.size());
        QCOMPARE(m_boxes.first(), QStringLiteral("saveConflict"));
        QCOMPARE(queryValue(QStringLiteral("SELECT conoptval1 FROM QEMObjectConstraint WHERE conobject = 1 AND objID = 1 "
                                           "AND contypeID = 103 AND secobjID = '11' AND conID = 60")),
                 stored);
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM QEMObjectConstraint WHERE conobject = 1 AND objID = 1 "
                                           "AND contypeID = 103 AND secobjID = '11'")),
                 QStringLiteral("7"));
        // The window shows what it holds: the edits still unsaved, or the stored set.
        QCOMPARE(mine->isWindowModified(), keptUnsaved);
        if (stored == QLatin1String("2"))
            QCOMPARE(listOf(*mine)->value(ParamKey(12, QStringLiteral("conoptval1"))).toString(),
                     keptUnsaved ? QStringLiteral("3") : stored);
        if (steps.contains(QStringLiteral("saveMineToFile"))) {
            QFile saved(file);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            // Requirement 12 (projects) with its 3, in the readable form.
            QVERIFY(saved.readAll().contains("\"id\": 12,\n            \"type\": \"projects\",\n            \"projectType\": 1,\n"
                                             "            \"total\": \"projects\",\n            \"operator\": \">=\",\n"
                                             "            \"value\": 3\n"));
        }
    }

    // A database that cannot be reached: its password shows nowhere in the window, not in the title,
    // the status bar, a message or the log (tst_clisafety tries every kind of failure).
    void aFailedConnectionKeepsThePasswordSecret()
    {
        const QString server = QStringLiteral("postgresql://zr:Zr-S3cret-Pw@127.0.0.1:1/zr");
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("zrrequirements.log"));
        SetLogFile(log, true);
        answerBoxes(QMessageBox::Ok);
        app::MainWindow window(server);
        window.show();
        window.loadObjects();
        QTest::qWait(50);
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(logFile.readAll());
        SetLogFile(QString(), false);
        QVERIFY2(!logged.isEmpty() && !window.statusBar()->currentMessage().isEmpty(), qPrintable(logged));
        for (const QString &shown : QStringList{window.windowTitle(), window.statusBar()->currentMessage(), logged}
                                        + m_boxes) {
            QVERIFY2(!shown.contains(QLatin1String("Zr-S3cret-Pw")), qPrintable(shown));
        }
    }

    // A database an earlier version made: the window asks, and brings it up to date only when
    // the user agrees; either way the database keeps what it held.
    void anOutdatedDatabaseIsUpgradedOnlyWhenTheUserAgrees_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void anOutdatedDatabaseIsUpgradedOnlyWhenTheUserAgrees()
    {
        QFETCH(bool, agree);
        QTemporaryDir dir;
        const QString server = QStringLiteral("sqlite://") + dir.filePath(QStringLiteral("old.db"));
        QVERIFY(test::ServerFixture::makeFirstRelease(server, QFINDTESTDATA("../server/data/first-release.sql")));
        m_boxes.clear();
        answerBoxes(agree ? QMessageBox::Yes : QMessageBox::No);
        app::MainWindow window(server);
        window.show();
        window.loadObjects();
        QVERIFY2(m_boxes.size() == 1 && m_boxes.first().contains(QLatin1String("QEMSetHistory")), qPrintable(m_boxes.join('|')));
        auto *tree = window.findChild<QTreeWidget *>();
        QCOMPARE(tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0, agree);
        auto db = server::Database::open(server, server::Database::Opening::Initialize);
        QCOMPARE(db->missingFromSchema().isEmpty(), agree);
        QSqlQuery count(db->connection());
        QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM QEMObjectConstraint")) && count.next());
        QCOMPARE(count.value(0).toInt(), 45);
        server::Database::closeAll();
    }

    // File > Export writes the set on screen. Imported, a file's rows are unsaved new ones (a
    // requirement added after them numbered after them), no other file goes out or in until
    // they are settled, and saved they replace the stored rows with new ones.
    void importedSetIsUnsavedUntilSaved()
    {
        auto window = openProgramme();
        auto *files = window->findChild<app::SetFileActions *>();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("degree.json"));
        QVERIFY(files->exportTo(path));
        server::DatabaseSetFileCodes codes{QString()};
        const RequirementFile file = ReadSetFile(path, codes);
        QCOMPARE(file.context, 103);
        QCOMPARE(file.curriculumId(), 11);
        const QStringList stored = listOf(*window)->keys();
        QCOMPARE(file.rows.recordCount(), stored.size());
        const QString expression = window->editor()->expression();

        // The file with one requirement relabelled: each requirement keeps its id, and only that label changes.
        QFile exported(path);
        QVERIFY(exported.open(QIODevice::ReadWrite));
        const QByteArray text = exported.readAll();
        QVERIFY(text.contains("\"label\": \"course-type\","));
        exported.resize(0);
        exported.write(QByteArray(text).replace("course-type and", "ects and").replace("\"label\": \"course-type\",", "\"label\": \"ects\","));
        exported.close();
        QVERIFY(files->importFrom(path));
        QVERIFY(window->isWindowModified());
        QCOMPARE(listOf(*window)->keys(), stored);
        QCOMPARE(window->editor()->expression(), expression);
        QVERIFY(window->editor()->findChild<TilePanel *>(QStringLiteral("smButtons"))->model()->clickItem(QStringLiteral("40")));
        QVERIFY(listOf(*window)->contains(QStringLiteral("I-1")));
        window->editor()->undoStack()->undo();
        answerBoxes(QMessageBox::Ok);
        QVERIFY(!files->exportTo(dir.filePath(QStringLiteral("again.json"))));
        answerBoxes(QMessageBox::Ok);
        QVERIFY(!files->importFrom(path));
        QCOMPARE(m_boxes, QStringList(2, GetLangString(60227)));

        QVERIFY(window->save());
        QVERIFY(!window->isWindowModified());
        QCOMPARE(listOf(*window)->keys(), stored);
        QCOMPARE(queryValue(QStringLiteral("SELECT conlabel FROM QEMObjectConstraint WHERE ocID = 10")),
                 QStringLiteral("ects"));

        // The file is now older than the set as saved: importing it asks first, and No leaves the set alone.
        m_boxes.clear();
        answerBoxes(QMessageBox::No);
        QVERIFY(!files->importFrom(path));
        const QString question = GetLangString(62049).section(QLatin1Char('%'), 2, 2).mid(1); // " saved ... at "
        QVERIFY2(m_boxes.size() == 1 && m_boxes.first().contains(question), qPrintable(m_boxes.join('|')));
        QVERIFY(!window->isWindowModified());
        QCOMPARE(listOf(*window)->keys(), stored);
        answerBoxes(QMessageBox::Yes);
        QVERIFY(files->importFrom(path));
        QVERIFY(window->isWindowModified());
    }

    void aFileThatDoesNotReadLeavesTheSetAlone_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid JSON") << QFINDTESTDATA("data/set-broken.json") << QStringLiteral("JSON");
        QTest::newRow("unknown context") << QFINDTESTDATA("data/set-unknowncontext.json") << QStringLiteral("99");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/missing.json") << QStringLiteral("missing.json");
    }
    void aFileThatDoesNotReadLeavesTheSetAlone()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        auto window = openProgramme();
        const QStringList before = listOf(*window)->keys();
        answerBoxes(QMessageBox::Ok);
        QVERIFY(!window->findChild<app::SetFileActions *>()->importFrom(file));
        QVERIFY2(m_boxes.size() == 1 && m_boxes.first().contains(message), qPrintable(m_boxes.join('|')));
        QVERIFY(!window->isWindowModified());
        QCOMPARE(listOf(*window)->keys(), before);
    }

    // Export suggests a name that says what the file holds, and a name typed without it still gets ".json".
    void exportSuggestsANameAndAddsTheSuffix()
    {
        auto window = openProgramme();
        const QString name = app::SetFileActions::suggestedFileName(window->editor()->rsConstraints(), 103, 11);
        QVERIFY2(name.endsWith(QLatin1String("-103-11.json")) && name.size() > int(qstrlen("-103-11.json")) + 5, qPrintable(name));
        for (const QChar refused : QStringLiteral("/\\:*?\"<>|"))
            QVERIFY2(!name.contains(refused), qPrintable(name));
        QCOMPARE(app::SetFileActions::suggestedFileName(Recordset(), 101, 0), QStringLiteral("requirements-101.json"));
        QCOMPARE(app::SetFileActions::withJsonSuffix(QStringLiteral("/d/degree")), QStringLiteral("/d/degree.json"));
        QCOMPARE(app::SetFileActions::withJsonSuffix(QStringLiteral("/d/degree.JSON")), QStringLiteral("/d/degree.JSON"));
        QCOMPARE(app::SetFileActions::withJsonSuffix(QStringLiteral("/d/v1.2")), QStringLiteral("/d/v1.2.json"));
    }

    // Unsaved edits are settled before a file is chosen: a user who stays with them sees no file dialog.
    void importAsksAboutUnsavedChangesFirst()
    {
        auto window = openProgramme();
        QVERIFY(listOf(*window)->editValue(ParamKey(10, QStringLiteral("conoptval1")), QStringLiteral("290")));
        answerBoxes(QMessageBox::Cancel);
        QString opened;
        QTimer::singleShot(200, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        window->findChild<app::SetFileActions *>()->importAction()->trigger();
        QTest::qWait(300);
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(opened, QString());
        QVERIFY(window->isWindowModified());
    }

    void openedObjectsAreRemembered()
    {
        {
            auto window = openProgramme();
            auto *tree = window->findChild<app::ObjectTree *>(QStringLiteral("objectTree"));
            tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        }
        // A new window offers the last object first.
        auto window = std::make_unique<app::MainWindow>(QString());
        auto *recent = window->findChild<QMenu *>(QStringLiteral("recentMenu"));
        QVERIFY(recent->isEnabled());
        QCOMPARE(recent->actions().size(), 2);
        QVERIFY2(recent->actions().first()->text().contains(QStringLiteral("Μεταπτυχιακ")),
                 qPrintable(recent->actions().first()->text()));
        window->loadObjects();
        recent->actions().first()->trigger();
        QVERIFY(window->editor()->rsConstraints().isNull() == false);
        QCOMPARE(window->findChild<app::ObjectTree *>(QStringLiteral("objectTree"))->current().id.toInt(), 2);
    }
};

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
