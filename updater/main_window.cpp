/*
 * The Qt window front end of the updater. It builds fixed-geometry widgets, implements View by
 * writing to labels, hidden lists and modal message boxes, and owns the Updater, to which it hands
 * itself as the view. start calls create. The first show centres the window and queues activate on
 * the event loop. run executes a procedure (activate, or update from the button) at most once to a
 * result, then records it and closes. On an exception it shows the error and stays open. Closing
 * is refused while the updater runs, and destruction calls destroy.
 */
#include "updater/main_window.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "updater/copy_animation.h"
#include "text/text.h"

namespace updater {

namespace {

// Passes an explicit length, so the view needs no terminating NUL.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QColor kBand(16, 52, 104);
const QColor kDarkRed(128, 0, 0);

// The header's picture: a sheet of the payroll with a green arrow bringing the new version.
QPixmap headerPicture() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(200, 210, 230));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 2.5, 19, 26));
  p.setPen(QColor(120, 140, 170));
  // Four rule lines, at y = 8, 12, 16 and 20.
  for (int y = 8; y <= 20; y += 4) p.drawLine(8, y, 20, y);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 170, 60));
  p.drawEllipse(QRectF(16, 16, 15, 15));
  p.setBrush(Qt::white);
  // A downward arrow inside the green circle centred at (23.5, 23.5): tip at y 27, shoulders at y
  // 22, stem from x 22 to 25 up to y 19.
  const QPointF arrow[] = {{23.5, 27}, {19, 22}, {22, 22}, {22, 19}, {25, 19}, {25, 22}, {28, 22}};
  p.drawPolygon(arrow, 7);
  return pixmap;
}

// The button's glyph: a green arrow pointing down into a tray.
QIcon buttonGlyph() {
  QPixmap pixmap(18, 18);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 150, 60));
  // The same arrow shape on an 18 px grid, with its tip at (9, 13) above the tray.
  const QPointF arrow[] = {{9, 13}, {3.5, 7.5}, {7, 7.5}, {7, 1.5}, {11, 1.5}, {11, 7.5}, {14.5, 7.5}};
  p.drawPolygon(arrow, 7);
  p.setPen(QPen(QColor(70, 70, 70), 1.5));
  // An open polyline, so the tray has sides and a bottom but no top.
  p.drawPolyline(QPolygonF({QPointF(2, 12), QPointF(2, 16.5), QPointF(16, 16.5), QPointF(16, 12)}));
  return QIcon(pixmap);
}

// The label is a child of parent, which owns it through Qt's parent-child tree.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(geometry);
  return l;
}

// Read-only and hidden: these lists hold state that is never shown.
QPlainTextEdit* hiddenList(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->hide();
  return memo;
}

}  // namespace

MainWindow::MainWindow(Folders folders, paths::DriveMap drives, Services& services, Settings settings,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  buildWidgets();
  // Every View message becomes a modal box on this window. Any Icon other than the three mapped
  // shows no icon.
  presentMessage_ = [this](std::string_view text, std::string_view caption, Icon icon) {
    const auto qicon = icon == Icon::Information ? QMessageBox::Information
                       : icon == Icon::Warning   ? QMessageBox::Warning
                       : icon == Icon::Error     ? QMessageBox::Critical
                                                 : QMessageBox::NoIcon;
    QMessageBox box(qicon, qs(caption), qs(text), QMessageBox::Ok, this);
    box.exec();
  };
  // Created last, after the widgets exist, because it receives *this as its View.
  updater_ = std::make_unique<Updater>(std::move(folders), std::move(drives), services, *this, std::move(settings));
}

MainWindow::~MainWindow() {
  try {
    // Runs whenever the window is destroyed, whatever the result.
    updater_->destroy();
  } catch (...) {
    // Nothing may leave a destructor; the page is a courtesy.
  }
}

void MainWindow::buildWidgets() {
  setObjectName("Frm_Principal");
  setWindowTitle(qs(kWindowCaption));
  // The fixed 379×175 size is what the absolute coordinates below are laid out in.
  setFixedSize(379, 175);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  auto* band = new QWidget(this);
  band->setObjectName("Panel_Cabecalho");
  band->setGeometry(0, 0, 379, 46);
  QPalette bandPalette = band->palette();
  bandPalette.setColor(QPalette::Window, kBand);
  bandPalette.setColor(QPalette::WindowText, Qt::white);
  band->setPalette(bandPalette);
  band->setAutoFillBackground(true);
  auto* picture = label(band, "Image_Cabecalho", QString(), QRect(8, 7, 32, 32));
  picture->setPixmap(headerPicture());
  auto* title = label(band, "Label_Titulo", QStringLiteral("FOLHA DE PAGAMENTO"), QRect(48, 5, 320, 20));
  QFont titleFont = title->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
  title->setFont(titleFont);
  label(band, "Label_Subtitulo", qs("Assistente de atualização do sistema."), QRect(48, 25, 320, 16));

  QFont bold = font();
  bold.setBold(true);
  QPalette red = palette();
  red.setColor(QPalette::WindowText, kDarkRed);
  // Widths of 0 and x positions of 0 are placeholders, set by the row layout below.
  labelInstalledCaption_ = label(this, "Label11", qs("Sua versão atual é :"), QRect(10, 56, 0, 18));
  labelInstalled_ = label(this, "Label_VersaoAtual", QStringLiteral("0.0.0.0"), QRect(0, 56, 0, 18));
  labelWaitingCaption_ = label(this, "Label2", qs("Nova versão"), QRect(0, 56, 0, 18));
  labelWaiting_ = label(this, "Label_Versao", QStringLiteral("0.0.0.0"), QRect(0, 56, 0, 18));
  for (QLabel* version : {labelInstalled_, labelWaiting_}) {
    version->setFont(bold);
    version->setPalette(red);
  }
  // One row: each caption as wide as its text, each version right after its caption.
  const auto widthOf = [](QLabel* l) { return l->fontMetrics().horizontalAdvance(l->text()) + 2; };
  const int versionWidth = labelInstalled_->fontMetrics().horizontalAdvance(QStringLiteral("0000.00-AA"));
  labelInstalledCaption_->resize(widthOf(labelInstalledCaption_), 18);
  labelInstalled_->setGeometry(labelInstalledCaption_->geometry().right() + 5, 56, versionWidth, 18);
  labelWaitingCaption_->setGeometry(labelInstalled_->geometry().right() + 8, 56, widthOf(labelWaitingCaption_), 18);
  // The last label stretches to 8 px before the right edge. With the caption ending at 250, that
  // is 379 - 8 - 250 - 5 = 116 px, unless versionWidth is larger.
  labelWaiting_->setGeometry(labelWaitingCaption_->geometry().right() + 5, 56,
                             std::max(versionWidth, 379 - 8 - labelWaitingCaption_->geometry().right() - 5), 18);
  // Sits on the same row as the version labels; showReleaseMode swaps it in for the four of them.
  labelRelease_ = label(this, "lblRelease", qs("Você tem pacote release do sistema para atualizar"),
                        QRect(12, 56, 355, 18));
  labelRelease_->setAlignment(Qt::AlignCenter);
  labelRelease_->setFont(bold);
  labelRelease_->setPalette(red);
  labelRelease_->hide();

  buttonUpdate_ = new QPushButton(buttonGlyph(), qs("Atualizar Versão"), this);
  buttonUpdate_->setObjectName("SB_Atualizar");
  buttonUpdate_->setGeometry(117, 84, 145, 34);
  buttonUpdate_->setFlat(true);
  buttonUpdate_->setLayoutDirection(Qt::RightToLeft);  // the glyph on the right
  buttonUpdate_->setCursor(Qt::PointingHandCursor);
  buttonUpdate_->setIconSize(QSize(18, 18));
  // Update goes through run, so it gets the same guards as activate.
  connect(buttonUpdate_, &QPushButton::clicked, this, [this] { run(&Updater::update); });

  animation_ = new CopyAnimation(this);
  animation_->setObjectName("Animate_Copia");
  // Sits 2 px beyond the button above and below; start raises it, so it covers the button while
  // shown.
  animation_->setGeometry(117, 82, 145, 38);

  labelStatus_ = label(this, "lbl_atualiza", qs("Atualização a iniciar"), QRect(0, 152, 379, 18));
  labelStatus_->setAlignment(Qt::AlignCenter);

  auto* logPanel = new QWidget(this);
  logPanel->setObjectName("Panel_Acompanha");
  logPanel->hide();
  memoLog_ = hiddenList(logPanel, "Memo_Acompanha");
  // Shown within a hidden panel, so appended lines are kept but not visible.
  memoLog_->show();  // inside its hidden panel
  memoWaiting_ = hiddenList(this, "Memo_Atualizacoes");
  memoConfig_ = hiddenList(this, "MemoConfig_banco");
}

bool MainWindow::start() {
  const bool ok = updater_->create();
  // Synced even when create fails, so the lists reflect whatever create loaded.
  syncHiddenLists();
  return ok;
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show centres the window and queues activate. The zero-delay timer lets the show
  // finish, so the window can appear before the procedure starts.
  if (activated_) return;
  activated_ = true;
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QTimer::singleShot(0, this, &MainWindow::activate);
}

void MainWindow::activate() {
  // A recorded result means a procedure already finished.
  if (result_) return;
  run(&Updater::activate);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (updater_->running()) {
    // The close is ignored while the updater reports it is running.
    event->ignore();  // the procedure ends the program itself
    return;
  }
  QWidget::closeEvent(event);
}

void MainWindow::run(RunResult (Updater::*procedure)()) {
  // Blocks re-entry while a procedure runs, which processEvents can allow by delivering a click,
  // and after any result.
  if (updater_->running() || result_) return;
  try {
    const RunResult r = ((*updater_).*procedure)();
    syncHiddenLists();
    // AlreadyRunning records nothing, so the window stays and a later attempt is still possible.
    if (r == RunResult::AlreadyRunning) return;
    result_ = r;
    close();
  } catch (const std::exception& e) {
    syncHiddenLists();
    // result_ stays unset, so the button can try again.
    showMessage(e.what(), kProgramName, Icon::Error);  // the window stays open
  }
}

void MainWindow::syncHiddenLists() {
  QString waiting;
  // One line per waiting file.
  for (const std::string& file : updater_->waitingFiles()) waiting += qs(file) + '\n';
  memoWaiting_->setPlainText(waiting);
  memoConfig_->setPlainText(qs(text::forDisplay(updater_->networkConfig())));
}

void MainWindow::showMessage(std::string_view text, std::string_view caption, Icon icon) {
  presentMessage_(text, caption, icon);
}

void MainWindow::setInstalledVersion(std::string_view version) { labelInstalled_->setText(qs(version)); }

void MainWindow::setWaitingVersion(std::string_view version) { labelWaiting_->setText(qs(version)); }

void MainWindow::showReleaseMode() {
  // Hides both captions and both versions, leaving only the release line on that row.
  for (QLabel* l : {labelInstalledCaption_, labelInstalled_, labelWaitingCaption_, labelWaiting_}) l->hide();
  labelRelease_->show();
}

void MainWindow::setStatus(std::string_view status) { labelStatus_->setText(qs(status)); }

void MainWindow::clearLog() { memoLog_->clear(); }

void MainWindow::addLogLine(std::string_view line) { memoLog_->appendPlainText(qs(line)); }

void MainWindow::startAnimation() { animation_->start(); }

void MainWindow::stopAnimation() { animation_->stop(); }

void MainWindow::hideUpdateButton() { buttonUpdate_->hide(); }

void MainWindow::processEvents() { QCoreApplication::processEvents(); }

}  // namespace updater
