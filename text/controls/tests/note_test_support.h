#pragma once

// Test support of the comment popup: a notify that records what the note
// tells its host, and a note created over the field host's font map with
// the texts a popup host gives it.

#include <string>
#include <vector>

#include "text/controls/CPWL_Note.h"
#include "text/controls/tests/field_test_support.h"

namespace fvtest {

class RecordingNoteNotify : public IPWL_NoteNotify {
 public:
  void OnItemCreate(IPWL_NoteItem* pItem) override { Log("create", pItem); }
  void OnItemDelete(IPWL_NoteItem* pItem) override { Log("delete", pItem); }
  void OnSetAuthorName(IPWL_NoteItem* pItem) override { Log("author", pItem); }
  void OnSetBkColor(IPWL_NoteItem* pItem) override { Log("color", pItem); }
  void OnSetContents(IPWL_NoteItem* pItem) override { Log("contents", pItem); }
  void OnSetDateTime(IPWL_NoteItem* pItem) override { Log("date", pItem); }
  void OnSetSubjectName(IPWL_NoteItem* pItem) override { Log("subject", pItem); }
  void OnPopupMenu(IPWL_NoteItem* pItem, int32_t x, int32_t y) override {
    Log("popup", pItem);
    menuX = x;
    menuY = y;
  }
  void OnContextMenu(int32_t x, int32_t y) override {
    calls.push_back("context");
    menuX = x;
    menuY = y;
  }
  bool CanModify(IPWL_NoteItem* pItem) override {
    Log("canmodify", pItem);
    return allowModify;
  }

  void Log(const std::string& what, IPWL_NoteItem* pItem) {
    calls.push_back(what);
    items.push_back(pItem);
  }
  void Clear() {
    calls.clear();
    items.clear();
  }

  std::vector<std::string> calls;
  std::vector<IPWL_NoteItem*> items;
  bool allowModify = true;
  int32_t menuX = -1;
  int32_t menuY = -1;
};

class RecordingNoteHandler : public IPWL_NoteHandler {
 public:
  void OnSetBkColor(const PWL_Color& color) override { colors.push_back(color); }
  std::vector<PWL_Color> colors;
};

// The strings a popup host gives the note.
inline void SetHostTexts(CPWL_Note& note) {
  note.SetOptionsText(u"Options");
  note.SetReplyString(u"Reply");
  note.SetReplyAuthorFormat(u"<AUTHOR_NAME>", true);
  note.SetReplyAuthorFormat(u"<AUTHOR_NAME> to <PARENT_AUTHOR_NAME>", false);
}

// A note created and laid out in a rectangle of the field host.
class NoteUnderTest {
 public:
  NoteUnderTest(FieldHost& host, const CFX_FloatRect& rect = CFX_FloatRect(0, 0, 220, 200))
      : note(nullptr, &notify, &handler) {
    CPWL_CreateParam cp = host.Param(rect, PWL_STYLE_VISIBLE | PWL_STYLE_BACKGROUND, 9);
    cp.backgroundColor = PWL_Color(COLORTYPE_RGB, 1, 1, 0.6f);
    note.Create(cp);
    note.RePosChildWnd();
    SetHostTexts(note);
    note.SetSubjectName(u"Comment");
    note.SetAuthorName(u"Ann");
    notify.Clear();
  }
  ~NoteUnderTest() { note.Destroy(); }

  RecordingNoteNotify notify;
  RecordingNoteHandler handler;
  CPWL_Note note;
};

inline std::string U8(const CFX_WideString& s) {
  return s.UTF8Encode().ToStdString();
}

}  // namespace fvtest
