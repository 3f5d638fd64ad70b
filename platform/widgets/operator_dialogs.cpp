// The operator's dialogs: a choice among the rows of a list with extra
// minutes, and a password with extra minutes. Every control carries its
// caption as its accessible name, so a screen reader and the end-to-end tests
// find it by what it says; the wait after a wrong password is a label's text.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/runtime/clock.h"
#include "platform/widgets/dialogs_qt.h"
#include "platform/widgets/widget_support.h"

namespace platform {
namespace {

constexpr int kPasswordMaxLength = 255;
// How often the wait's line looks at the clock; OK reads the clock itself.
constexpr int kWaitTickMs = 100;

// A caption with its field: the label names the field and takes its Alt key.
QSpinBox* MinutesField(QDialog& dialog, QBoxLayout& layout, const std::string& caption, int min, int max,
                       int value) {
  // The row is added to the dialog's layout, which then owns it, while the label and field are
  // children of the dialog. Nothing here needs deleting, and the returned field lives as long as
  // the dialog.
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(ToQString(caption), &dialog);
  auto* field = new QSpinBox(&dialog);
  // The range has to come before the value, because a spin box clamps what it is given to its
  // current range. With the default range of 0 to 99, a value of 120 would silently become 99.
  field->setRange(min, max);
  field->setValue(value);
  field->setAccessibleName(ToQString(caption));
  label->setBuddy(field);
  row->addWidget(label);
  row->addWidget(field);
  // The stretch takes up the spare width, so the field stays beside its caption.
  row->addStretch();
  layout.addLayout(row);
  return field;
}

// Of a fixed size, so that no window manager offers to maximise it.
void FixSize(QDialog& dialog) {
  // The size is taken once and then fixed, so this has to run after every control has been added
  // to the dialog; anything added later would not be counted.
  const QSize size = dialog.sizeHint();
  if (QLayout* layout = dialog.layout()) layout->setSizeConstraint(QLayout::SetDefaultConstraint);
  dialog.setFixedSize(std::max(size.width(), WidthForTitle(dialog)), size.height());
}

QTableWidget* Table(QDialog& dialog, const ChoiceDialog& choice) {
  auto* table = new QTableWidget(static_cast<int>(choice.rows.size()), static_cast<int>(choice.columns.size()),
                                 &dialog);
  table->setAccessibleName(ToQString(choice.prompt));
  QStringList headers;
  for (const std::string& column : choice.columns) headers << ToQString(column);
  table->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < table->rowCount(); ++r)
    for (int c = 0; c < table->columnCount() && c < static_cast<int>(choice.rows[r].size()); ++c)
      table->setItem(r, c, new QTableWidgetItem(ToQString(choice.rows[r][c])));
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the next control instead of walking its cells.
  table->setTabKeyNavigation(false);
  table->verticalHeader()->hide();
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  int width = table->frameWidth() * 2;
  for (int c = 0; c < table->columnCount(); ++c) width += table->columnWidth(c);
  const int shown = std::min(table->rowCount(), 6);
  table->setMinimumSize(width + 8, table->horizontalHeader()->sizeHint().height() +
                                       shown * table->verticalHeader()->defaultSectionSize() +
                                       table->frameWidth() * 2 + 4);
  // With no row chosen for the operator none is current either, so that
  // neither Enter nor the first arrow key takes a row unseen.
  if (choice.selected >= 0 && choice.selected < table->rowCount())
    table->selectRow(choice.selected);
  else
    table->setCurrentIndex(QModelIndex());
  return table;
}

}  // namespace

ChoiceAnswer ShowChoice(const ChoiceDialog& choice) {
  QDialog dialog(DialogParent());
  dialog.setWindowTitle(ToQString(choice.title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* prompt = new QLabel(ToQString(choice.prompt), &dialog);
  layout->addWidget(prompt);
  QTableWidget* table = Table(dialog, choice);
  prompt->setBuddy(table);
  layout->addWidget(table);
  if (!choice.note.empty()) {
    auto* note = new QLabel(ToQString(choice.note), &dialog);
    note->setAccessibleName(note->text());
    layout->addWidget(note);
  }
  // Empty until the choice is pressed with no row selected; its line is kept.
  auto* noneChosen = new QLabel(&dialog);
  noneChosen->setMinimumHeight(noneChosen->fontMetrics().height());
  layout->addWidget(noneChosen);
  QSpinBox* minutes = MinutesField(dialog, *layout, choice.minutesLabel, 0, choice.maxMinutes, 0);

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* choose = buttons->addButton(ToQString(choice.chooseButton), QDialogButtonBox::AcceptRole);
  QPushButton* other = buttons->addButton(ToQString(choice.otherButton), QDialogButtonBox::ActionRole);
  choose->setDefault(true);
  choose->setEnabled(table->rowCount() > 0);
  layout->addWidget(buttons);

  ChoiceAnswer answer;
  const auto selectedRow = [table] {
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
  };
  QObject::connect(choose, &QPushButton::clicked, &dialog, [&] {
    if (selectedRow() < 0) {
      noneChosen->setText(ToQString(choice.noneChosen));
      noneChosen->setAccessibleName(noneChosen->text());
      return;
    }
    answer.action = ChoiceAnswer::Chosen;
    dialog.accept();
  });
  QObject::connect(other, &QPushButton::clicked, &dialog, [&] {
    answer.action = ChoiceAnswer::Other;
    dialog.accept();
  });
  QObject::connect(table, &QTableWidget::doubleClicked, &dialog, [&] {
    answer.action = ChoiceAnswer::Chosen;
    dialog.accept();
  });
  table->setFocus();
  FixSize(dialog);
  if (ExecActive(dialog) != QDialog::Accepted) return ChoiceAnswer{};
  answer.row = selectedRow();
  if (answer.action == ChoiceAnswer::Chosen && answer.row < 0) return ChoiceAnswer{};
  minutes->interpretText();
  answer.minutes = minutes->value();
  return answer;
}

GrantAnswer ShowGrant(const GrantDialog& grant) {
  QDialog dialog(DialogParent());
  dialog.setWindowTitle(ToQString(grant.title));
  auto* layout = new QVBoxLayout(&dialog);

  auto* passwordRow = new QHBoxLayout;
  auto* passwordLabel = new QLabel(ToQString(grant.passwordLabel), &dialog);
  auto* password = new QLineEdit(&dialog);
  password->setEchoMode(QLineEdit::Password);
  password->setMaxLength(kPasswordMaxLength);
  password->setAccessibleName(ToQString(grant.passwordLabel));
  passwordLabel->setBuddy(password);
  passwordRow->addWidget(passwordLabel);
  passwordRow->addWidget(password);
  layout->addLayout(passwordRow);
  QSpinBox* minutes =
      MinutesField(dialog, *layout, grant.minutesLabel, grant.minMinutes, grant.maxMinutes, grant.minutes);

  auto* waitLine = new QLabel(&dialog);
  // The dialog's size is fixed: the line has room for its longest text from the start.
  const QFontMetrics metrics(waitLine->font());
  waitLine->setMinimumSize(metrics.horizontalAdvance(ToQString(NextTryText(kLongestWaitSeconds))), metrics.height());
  layout->addWidget(waitLine);

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(ToQString(grant.cancelButton), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  // The field stays open to typing during the wait, so the next try is ready
  // the moment it ends; only OK, and Enter with it, waits.
  const auto secondsLeft = [&grant] {
    return grant.wait != nullptr ? grant.wait->SecondsLeft(MillisecondsOfDay()) : 0;
  };
  QTimer tick;
  const auto showWait = [&] {
    const int left = secondsLeft();
    waitLine->setText(left > 0 ? ToQString(NextTryText(left)) : QString());
    if (left == 0) tick.stop();
  };
  QObject::connect(&tick, &QTimer::timeout, &dialog, showWait);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    if (secondsLeft() == 0) dialog.accept();
    else showWait();
  });
  tick.start(kWaitTickMs);
  showWait();

  password->setFocus();
  FixSize(dialog);
  GrantAnswer answer;
  answer.accepted = ExecActive(dialog) == QDialog::Accepted;
  if (answer.accepted) {
    // A value typed but not yet taken by the field counts as typed.
    minutes->interpretText();
    answer.password = FromQString(password->text());
    answer.minutes = minutes->value();
  }
  // The password does not stay behind in the dialog's field.
  password->clear();
  return answer;
}

}  // namespace platform
