/*
 * Fills the bottom drawer's Jacobian and Readouts tabs with live numbers from the current robot.
 * Each tab splits its work in two: rebuild() creates the cells and labels for one robot layout,
 * and refresh() writes values into them, calling rebuild() first when the robot, its version or
 * another recorded property no longer matches. addDrawerTabs() creates the tabs and hooks their
 * refresh into the engine's panel step, so that only the visible tab of an open drawer does any
 * work.
 */
#include "engine/motion/ui/drawer_tabs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/motion/ui/jog_panel_text.h"
#include "engine/motion/ui/plots_tab.h"
#include "engine/motion/ui/readouts_text.h"
#include "engine/shell/drawer.h"
#include "engine/shell/seg_buttons.h"
#include "engine/shell/select_box.h"
#include "engine/shell/theme.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The readouts' column heads are as tall as the pose head with its frame selector, so they line up.
constexpr int headHeight = 28;

const char* const ROWS[6] = {"vx", "vy", "vz", "\u03c9x", "\u03c9y", "\u03c9z"};

// The tone's colours are the theme's: the style sheet styles labels and bars by this property.
QString toneName(Tone t) {
  // The ok tone maps to an empty string, which clears an earlier warn or fault from the property.
  switch (t) {
    case Tone::warn: return "warn";
    case Tone::fault: return "fault";
    case Tone::ok: break;
  }
  return {};
}

void setTone(QWidget* w, Tone t) { setStyleProperty(w, "tone", toneName(t)); }

// Called for many labels on each refresh; comparing first spares the label an update when the
// shown digits have not changed.
void setText(QLabel* l, const std::string& text) {
  const QString t = qs(text);
  if (l->text() != t) l->setText(t);
}

// The cells hold no items yet, and item() returns null for such a cell. Callers must put an item
// in each cell before writing to it.
QTableWidget* makeTable(int rows, int cols) {
  auto* t = new QTableWidget(rows, cols);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::NoSelection);
  t->setFocusPolicy(Qt::NoFocus);
  t->verticalHeader()->setDefaultSectionSize(19);
  t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  t->horizontalHeader()->setFixedHeight(22);
  // The drawer is sized for the whole table: it never scrolls.
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return t;
}

QLabel* head(const QString& text) {
  auto* l = new QLabel(text);
  l->setProperty("role", "secTitle");
  return l;
}

QLabel* muted(const QString& text) {
  auto* l = new QLabel(text);
  l->setProperty("role", "fieldLabel");
  return l;
}

QProgressBar* bar(int width) {
  auto* b = new QProgressBar;
  b->setRange(0, 1000);
  b->setTextVisible(false);
  b->setFixedSize(width, 6);
  return b;
}

void setBar(QProgressBar* b, double fraction, Tone tone) {
  // The bar counts in thousandths: 0.25 becomes 250, and an overload of 1.3 stops at 1000 while
  // the tone still tells it apart.
  b->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
  setTone(b, tone);
}

}  // namespace

JacobianTab::JacobianTab(Engine& e, QWidget* parent) : QWidget(parent), e_(e) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(16);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  title_ = head("Geometric Jacobian");
  left->addWidget(title_);
  // No columns yet: their number depends on the robot, so rebuild() sets it. The 4 × 4 transform
  // has a fixed shape and gets its items here, once.
  jac_ = makeTable(6, 0);
  left->addWidget(jac_, 1);
  row->addLayout(left, 3);
  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  right->addWidget(head("TCP transform (world)"));
  tcp_ = makeTable(4, 4);
  tcp_->horizontalHeader()->hide();
  tcp_->verticalHeader()->hide();
  // Four rows of the 19 px set in makeTable() plus 2 px, 78 in all.
  tcp_->setFixedHeight(4 * 19 + 2);
  right->addWidget(tcp_);
  row->addLayout(right, 2);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      tcp_->setItem(r, c, item);
    }
  right->addStretch(1);
}

// Records the robot, version and joint count it builds for; refresh() compares against these.
// Without a robot the count is 0 and the table loses its columns.
void JacobianTab::rebuild() {
  const RobotInstance* rb = e_.ctl.rb;
  const int n = rb ? static_cast<int>(rb->groupDofs().size()) : 0;
  builtFor_ = rb;
  builtVersion_ = rb ? rb->version : 0;
  builtN_ = n;
  ++builds_;
  title_->setText(qs("Geometric Jacobian (world frame, 6 \u00d7 " + std::to_string(n) + ")"));
  jac_->setColumnCount(n);
  QStringList heads;
  for (int k = 0; k < n; ++k) heads << qs(columnHead(rb->kin->dofs[rb->groupDofs()[k]].name));
  jac_->setHorizontalHeaderLabels(heads);
  QStringList rows;
  for (const char* r : ROWS) rows << QString::fromUtf8(r);
  jac_->setVerticalHeaderLabels(rows);
  // The table owns its items and deletes the old one when a new one takes the cell, so repeated
  // rebuilds do not pile up.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < n; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      jac_->setItem(r, c, item);
    }
}

void JacobianTab::refresh() {
  const RobotInstance* rb = e_.ctl.rb;
  const int n = rb ? static_cast<int>(rb->groupDofs().size()) : 0;
  // The version is compared as well as the pointer, since the same instance can change its
  // structure. This has to come before the writes below, which need an item in each cell.
  if (rb != builtFor_ || n != builtN_ || (rb && rb->version != builtVersion_)) rebuild();
  if (!rb) return;
  const Jacobian J = rb->kin->jacobian(rb->q, rb->toolMat());
  const QColor dim = activeTheme().faint, plain = activeTheme().text;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < n; ++c) {
      // The Jacobian is stored row by row with n columns: for n = 6, row 2 and column 3 are at
      // index 15.
      const double v = J.J[static_cast<std::size_t>(r * n + c)];
      QTableWidgetItem* item = jac_->item(r, c);
      const QString t = qs(fmt(v, 4));
      if (item->text() != t) item->setText(t);
      // Entries under 1e-6 count as zero and are dimmed. The colour is set even when the text is
      // unchanged, because the theme may have changed or the value may have crossed the threshold
      // within the same four decimals.
      item->setForeground(std::abs(v) < 1e-6 ? dim : plain);
    }
  const M4 T = rb->tcp();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The matrix is stored column by column, the opposite of the Jacobian: row 0, column 3, the
      // x translation, is m[12].
      const QString t = qs(fmt(T.m[c * 4 + r], 4));
      if (tcp_->item(r, c)->text() != t) tcp_->item(r, c)->setText(t);
    }
}

// Computes the Jacobian afresh instead of reading the cells, so the copy is not bound to the four
// decimals shown and does not depend on an earlier refresh().
std::string JacobianTab::numpyText() const {
  const RobotInstance* rb = e_.ctl.rb;
  if (!rb) return "np.array([])";
  const Jacobian J = rb->kin->jacobian(rb->q, rb->toolMat());
  return jacobianNumpy(J.J, static_cast<int>(rb->groupDofs().size()));
}

// Leaves the column empty; the first refresh() finds no content_ and builds it.
ReadoutsTab::ReadoutsTab(Engine& e, UI& ui, QWidget* parent) : QWidget(parent), e_(e), ui_(ui) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
}

void ReadoutsTab::rebuild() {
  ++builds_;
  const RobotInstance* rb = e_.ctl.rb;
  builtFor_ = rb;
  builtVersion_ = rb ? rb->version : 0;
  builtMetric_ = e_.units.metric;
  // These lists point at labels inside content_, so they are emptied before it is deleted.
  // Deleting the widget also takes it out of the layout.
  pose_.clear();
  joints_.clear();
  delete content_;
  content_ = new QWidget;
  layout()->addWidget(content_);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(28);
  // With no robot a single line is shown. The lists stay empty and the other label members are not
  // renewed, so refresh() must return before using them.
  if (!rb) {
    row->addWidget(muted(noRobotLine));
    return;
  }
  const Units& u = e_.units;

  // Units and TCP pose.
  // Nested layouts take the row's wide spacing unless given their own.
  auto* poseCol = new QVBoxLayout;
  poseCol->setSpacing(4);
  auto* units = new SegButtons({{"mm", "mm \u00b7 \u00b0", "Millimetres and degrees"}, {"m", "m \u00b7 rad", "Metres and radians"}},
                               u.metric ? "mm" : "m", [this](const std::string& v) {
                                 e_.units.metric = v == "mm";
                                 e_.store.set("metric", e_.units.metric);
                                 ui_.renderPanel();
                                 refresh();
                               });
  auto* poseHead = new QHBoxLayout;
  poseHead->addWidget(head("TCP pose"));
  poseHead->addStretch(1);
  auto* frame = new SelectBox;
  for (const std::string& n : e_.frames.list()) frame->addItem(qs(e_.frames.label(n)), qs(n));
  // findData() gives -1 for a frame that is not in the list; the box then shows its first entry.
  frame->setCurrentIndex(std::max(0, frame->findData(qs(ui_.dispFrame))));
  // activated comes from the user's choice alone, so the setCurrentIndex() above does not trigger
  // it. The item's data holds the frame's name, its text only the label.
  QObject::connect(frame, &QComboBox::activated, this, [this, frame](int i) {
    ui_.dispFrame = frame->itemData(i).toString().toStdString();
    refresh();
  });
  poseHead->addWidget(frame);
  auto* copy = new QPushButton("Copy");
  copy->setProperty("cls", "ghost");
  copy->setToolTip("Copy as x y z roll pitch yaw (m, rad)");
  QObject::connect(copy, &QPushButton::clicked, this, [this] {
    if (!e_.ctl.rb) return;
    QApplication::clipboard()->setText(qs(poseCopyText(poseIn(e_.frames.mat(ui_.dispFrame, e_.ctl.rb), e_.ctl.rb->tcp()))));
    e_.toast.show("Pose copied as x y z roll pitch yaw (m, rad)", "ok");
  });
  poseHead->addWidget(copy);
  poseCol->addLayout(poseHead);
  auto* poseGrid = new QGridLayout;
  poseGrid->setVerticalSpacing(4);
  poseGrid->setHorizontalSpacing(8);
  const char* names[6] = {"X", "Y", "Z", "Rx", "Ry", "Rz"};
  // Positions fill the left three grid columns and rotations the right three. For Ry, i = 4: row
  // 1, with name, value and unit in columns 3, 4 and 5.
  for (int i = 0; i < 6; ++i) {
    poseGrid->addWidget(muted(names[i]), i % 3, (i / 3) * 3);
    auto* v = new QLabel;
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setMinimumWidth(70);
    poseGrid->addWidget(v, i % 3, (i / 3) * 3 + 1);
    poseGrid->addWidget(muted(qs(std::string(i < 3 ? u.linU() : u.angU()))), i % 3, (i / 3) * 3 + 2);
    pose_.push_back(v);
  }
  poseCol->addLayout(poseGrid);
  poseCol->addStretch(1);
  poseCol->addWidget(units);
  row->addLayout(poseCol);

  // Joints.
  auto* jointCol = new QVBoxLayout;
  jointCol->setSpacing(4);
  QLabel* jointHead = head("Joints");
  jointHead->setFixedHeight(headHeight);
  jointCol->addWidget(jointHead);
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(3);
  grid->setHorizontalSpacing(12);
  int line = 0;
  // Adds one table row at line and remembers its cells along with the DOF index, so refresh() can
  // update them without knowing the row order. chain is true for joints of the group and false for
  // auxiliary ones.
  auto addJoint = [&](int d, bool chain) {
    const KinDof& dof = rb->kin->dofs[d];
    QLabel* name = muted(qs(jogRowLabel(*rb, d)));
    name->setToolTip(qs(dof.name));
    JointCells cells{d, chain, new QLabel, new QLabel, new QLabel, bar(90), bar(60)};
    for (QLabel* l : {cells.value, cells.vel, cells.tau}) {
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      l->setMinimumWidth(64);
    }
    grid->addWidget(name, line, 0);
    grid->addWidget(cells.value, line, 1);
    grid->addWidget(cells.limit, line, 2);
    grid->addWidget(cells.vel, line, 3);
    grid->addWidget(cells.tau, line, 4);
    grid->addWidget(cells.torque, line, 5);
    ++line;
    joints_.push_back(cells);
  };
  grid->addWidget(muted("value"), line, 1, Qt::AlignRight);
  grid->addWidget(muted("limits"), line, 2);
  grid->addWidget(muted("velocity"), line, 3, Qt::AlignRight);
  grid->addWidget(muted("torque"), line, 4, Qt::AlignRight);
  ++line;
  for (int d : groupRows(*rb)) addJoint(d, true);
  const std::vector<int> aux = auxiliaryRows(*rb);
  if (!aux.empty()) {
    grid->addWidget(muted("Auxiliary"), line++, 0, 1, 2);
    for (int d : aux) addJoint(d, false);
  }
  // Spare room goes right of and below the table, so the columns stay together.
  grid->setColumnStretch(6, 1);
  grid->setRowStretch(line, 1);
  grid->setContentsMargins(0, 0, 8, 0);
  auto* jointBox = new QWidget;
  jointBox->setLayout(grid);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(jointBox);
  jointCol->addWidget(scroll, 1);
  row->addLayout(jointCol, 1);

  // Kinematics and control.
  auto* kinCol = new QGridLayout;
  kinCol->setVerticalSpacing(4);
  kinCol->setHorizontalSpacing(16);
  int k = 0;
  QLabel* kinHead = head("Kinematics");
  kinHead->setFixedHeight(headHeight);
  kinCol->addWidget(kinHead, k++, 0, 1, 2);
  // Adds a name and value pair at row k and stores the new label in the member passed by
  // reference, which refresh() writes to later.
  auto value = [&](const char* label, QLabel*& out) {
    kinCol->addWidget(muted(label), k, 0);
    out = new QLabel;
    out->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kinCol->addWidget(out, k++, 1);
  };
  value("Manipulability", manip_);
  value("Condition number", cond_);
  value("Smallest singular value", smin_);
  value("Singularity", sing_);
  margin_ = bar(140);
  kinCol->addWidget(margin_, k++, 0, 1, 2);
  kinCol->addWidget(head("Control"), k++, 0, 1, 2);
  value("Controller", ctlMode_);
  value("Tracking error", trackErr_);
  value("Update rate", rate_);
  kinCol->setRowStretch(k, 1);
  row->addLayout(kinCol);
}

void ReadoutsTab::refresh() {
  const RobotInstance* rb = e_.ctl.rb;
  // A change between metric units also rebuilds, because the unit labels beside the pose are
  // written only there. Everything below relies on the labels this creates.
  if (!content_ || rb != builtFor_ || (rb && rb->version != builtVersion_) || e_.units.metric != builtMetric_) rebuild();
  if (!rb) return;
  const Units& u = e_.units;
  const std::vector<double> p = poseIn(e_.frames.mat(ui_.dispFrame, rb), rb->tcp());
  // The first three entries of the pose are lengths, the last three angles.
  for (int i = 0; i < 6; ++i) setText(pose_[i], fmt(i < 3 ? u.lin(p[i]) : u.ang(p[i]), i < 3 ? u.linDp() : u.angDp()));
  for (const JointCells& c : joints_) {
    const KinDof& dof = rb->kin->dofs[c.dof];
    auto disp = [&](double v) { return dof.prismatic ? u.lin(v) : u.ang(v); };
    const int dp = dof.prismatic ? u.linDp() : u.angDp();
    const double q = rb->q[c.dof];
    const auto [lo, hi] = rb->kin->limits(c.dof);
    // Only joints of the group are coloured near their limits; auxiliary joints keep the ok tone.
    const Tone lt = c.chain ? limitTone(q, lo, hi) : Tone::ok;
    setText(c.value, fmt(disp(q), dp) + " " + std::string(dof.prismatic ? u.linU() : u.angU()));
    setTone(c.value, lt);
    // Shows where q lies in its range: -1 within -2 to 2 gives 0.25. An empty or reversed range
    // shows an empty bar instead of dividing by zero.
    setBar(c.limit, hi > lo ? (q - lo) / (hi - lo) : 0, lt);
    // qd, and tau below, may be shorter than the list of DOFs; a missing entry reads as 0.
    setText(c.vel, fmt(disp(c.dof < static_cast<int>(rb->qd.size()) ? rb->qd[c.dof] : 0), 1) + " " +
                       std::string(dof.prismatic ? u.linU() : u.angU()) + "/s");
    const double tau = c.dof < static_cast<int>(rb->tau.size()) ? rb->tau[c.dof] : 0;
    const Joint* j = rb->kin->J[dof.joint].j;
    // A joint without a limit entry gets 0, which leaves the torque bar empty and avoids a
    // division by zero.
    const double limit = j && j->limit ? j->limit->effort : 0;
    const Tone tt = torqueTone(tau, limit);
    setText(c.tau, fmt(tau, 1) + (dof.prismatic ? " N" : " N\u00b7m"));
    setTone(c.tau, tt);
    setBar(c.torque, limit > 0 ? std::abs(tau) / limit : 0, tt);
  }
  // The kinematic readouts all come from one set of singular values. If the computation throws,
  // the controller lines after this block are still updated.
  try {
    const int n = static_cast<int>(rb->groupDofs().size());
    const Jacobian J = rb->kin->jacobian(rb->q, rb->toolMat());
    const std::vector<double> sv = Kin::svd(J.J, n);
    setText(manip_, manipulabilityText(sv));
    setText(cond_, conditionText(sv));
    setText(smin_, smallestSvText(sv));
    const SingularityLine s = singularity(sv, n);
    setText(sing_, s.text);
    setTone(sing_, s.tone);
    setBar(margin_, s.margin, s.tone);
  } catch (const std::exception&) {
    // the previous numbers stay
  }
  const Ctl& ctl = e_.ctl;
  setText(ctlMode_, controllerText(ctl.controller));
  setText(trackErr_, fmt(u.ang(trackingError(ctl.ref.q, rb->q, rb->groupDofs())), 2) + " " + std::string(u.angU()));
  // Effort mode shows a fixed 1 kHz; the other modes show the application's current frame rate.
  setText(rate_, ctl.controller == CtlMode::effort ? "1 kHz" : std::to_string(e_.app.fps) + " Hz");
}

void addDrawerTabs(Engine& e, UI& ui, Drawer& drawer) {
  addPlotsTab(e, drawer);
  auto* jac = new JacobianTab(e);
  auto* copy = new QPushButton("Copy as NumPy");
  copy->setProperty("cls", "ghost");
  // jac is the connection's context object, so the connection ends when the tab is destroyed.
  QObject::connect(copy, &QPushButton::clicked, jac, [&e, jac] {
    QApplication::clipboard()->setText(qs(jac->numpyText()));
    e.toast.show("Jacobian copied", "ok");
  });
  drawer.addTab("kin", "Jacobian", jac, copy);
  auto* readouts = new ReadoutsTab(e, ui);
  drawer.addTab("readouts", "Readouts", readouts, nullptr);
  // The step already installed is copied and run first, so adding these tabs does not displace it.
  // The new step holds the drawer by reference and the tabs as plain pointers, so they must live
  // as long as it can be called.
  std::function<void()> before = e.steps.panels;
  e.steps.panels = [before, &drawer, jac, readouts] {
    if (before) before();
    if (!drawer.isOpen()) return;
    if (drawer.tab() == "kin") jac->refresh();
    if (drawer.tab() == "readouts") readouts->refresh();
  };
  // Refreshes at once on opening, since the panel step skips a closed drawer and its numbers may
  // be old.
  QObject::connect(&drawer, &Drawer::openChanged, jac, [&drawer, jac, readouts](bool open) {
    if (!open) return;
    if (drawer.tab() == "kin") jac->refresh();
    if (drawer.tab() == "readouts") readouts->refresh();
  });
}

}  // namespace vantor
