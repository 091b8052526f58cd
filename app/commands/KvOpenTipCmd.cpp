#include "KvOpenTipCmd.h"

#include "keel/config/VarConfigMgr.h"
#include "keel/frame/KeelData.h"
#include "wrench/XMLConfig.h"

CKvOpenTipCmd::CKvOpenTipCmd() {}

CKvOpenTipCmd::CKvOpenTipCmd(const CKvOpenTipCmd &other) : CPushMsgCmdObj(other), m_bOpenTip(other.m_bOpenTip) {}

CKvOpenTipCmd &CKvOpenTipCmd::operator=(const CKvOpenTipCmd &other) {
  CPushMsgCmdObj::operator=(other);
  m_bOpenTip = other.m_bOpenTip;
  return *this;
}

CKvOpenTipCmd::~CKvOpenTipCmd() {}

std::wstring CKvOpenTipCmd::GetName() { return L"APP_STARTUP_TIP_CMD"; }

bool CKvOpenTipCmd::Executing() {
  WriteOpenTipSel();
  return true;
}

bool CKvOpenTipCmd::PreStop() { return true; }

bool CKvOpenTipCmd::GetOpenTipMenu() const { return m_bOpenTip; }

void CKvOpenTipCmd::SetOpenTipMenu(bool show) { m_bOpenTip = show; }

void CKvOpenTipCmd::WriteOpenTipSel() {
  const bool show = !m_bOpenTip;
  auto *vars = KEEL::FRAME::GetManagerAs<KEEL::CONFIG::IVarConfigMgr>(GetKeelData(), L"AppVarConfigMgr");
  const std::wstring path = vars ? vars->GetVar(L"OpenTip") : std::wstring();
  // The flag follows the file: a save that failed (named) before it
  // replaced the file leaves it.
  WRENCH::CXMLConfig config(path);
  if (path.empty() || config.WriteXmlInt(show ? 1 : 0, L"/KvConfig/OpenTip") || config.Replaced()) m_bOpenTip = show;
}
