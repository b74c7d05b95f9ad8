// The input form of interactive mode.
#include "ui/input_form.h"

#include <string_view>

#include "cobol/data_entry.h"
#include "common/notices.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"
#include "ui/file_name_check.h"
#include "ui/framed_box.h"

namespace GETINPUT {
namespace {
DIRECTORYWINDOWPROC DIRECTORYWINDOW;
}
void SETDIRECTORYWINDOW(DIRECTORYWINDOWPROC proc) { DIRECTORYWINDOW = std::move(proc); }
}  // namespace GETINPUT

namespace {

struct FIELDTYPE {
  int16_t YOFFSET, XOFFSET;
  std::string_view PROMPT;  // 16 characters; the form adds the arrow
  int16_t SESIZE;
  int16_t UPPER;
  std::string_view HELP;
};

constexpr FIELDTYPE FIELDS[5] = {
    {},
    {MB::INPUTFILEYOFFSET, MB::INPUTFILEXOFFSET, "Input File      ", MB::FILENAMESIZE, 0,
     "COBOL Source File (Drive:path OK) Alt-D lookup"},
    {MB::OUTPUTFILEYOFFSET, MB::OUTPUTFILEXOFFSET, "Output File     ", MB::FILENAMESIZE, 0,
     "Output Report File Name (Drive:path OK)"},
    {MB::COMPSTORAGEYOFFSET, MB::COMPSTORAGEXOFFSET, "COMP Storage    ", 1, -1,
     "USAGE BINARY or COMP Storage, B=Byte, W=Word "},
    {MB::INCLUDESOURCEFILEYOFFSET, MB::INCLUDESOURCEFILEXOFFSET, "Include Source? ", 1, -1,
     "Print COBOL source after Report Y/N"},
};

constexpr std::size_t HELPWIDTH = 52;
constexpr std::size_t PROMPTWIDTH = 17;
constexpr int16_t HELPY = MB::ULY + 7, HELPX = MB::ULX + 2;
constexpr int16_t ERRORROW = MB::ULY + MB::TEXTHEIGHT + 4, ERRORCOLUMN = MB::ULX;

int16_t FIELDROW(int16_t index) { return static_cast<int16_t>(MB::ULY + FIELDS[index].YOFFSET); }
// The field starts right after its 17-character prompt.
int16_t FIELDCOLUMN(int16_t index) {
  return static_cast<int16_t>(MB::ULX + FIELDS[index].XOFFSET + PROMPTWIDTH);
}

bool BLANK(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Field text cut or padded to the field's width.
std::string FITTED(const std::string& text, int16_t index) {
  std::string s = text.substr(0, static_cast<std::size_t>(FIELDS[index].SESIZE));
  s.resize(static_cast<std::size_t>(FIELDS[index].SESIZE), ' ');
  return s;
}

}  // namespace

void GETUSERINPUT(std::string& INPUTFILENAME, std::string& OUTPUTFILENAME, int16_t& INCLUDESOURCE,
                  int16_t& COMPSTORAGE, int16_t& STATUS) {
  INPUTFILENAME = std::string(static_cast<std::size_t>(MB::FILENAMESIZE), ' ');
  std::string STORAGE = " ";
  std::string INCLUDESOURCEFILE = " ";
  auto FIELDVALUE = [&](int16_t index) -> std::string& {
    switch (index) {
      case INPUTINDEX: return INPUTFILENAME;
      case OUTPUTINDEX: return OUTPUTFILENAME;
      case COMPALIGNINDEX: return STORAGE;
      default: return INCLUDESOURCEFILE;
    }
  };

  const std::string TITLE = "Analyze" + std::string(NOTICE::PROGRAMNAME) + std::string(NOTICE::FORMTITLENOTICE);
  MAINTENANCEBOX(MB::ULY, MB::ULX, MB::TEXTHEIGHT, MB::TEXTWIDTH, TITLE, MB::BOXATT, MB::BLANKING, MB::BLANKATT);
  ATTCOLOR(SE::NORMALATT);
  for (int16_t index = INPUTINDEX; index <= INCLUDESOURCEFILEINDEX; ++index) {
    std::string FILEPROMPT(FIELDS[index].PROMPT);
    FILEPROMPT.push_back('\x10');
    SCREEN::PUTTEXT(FIELDROW(index), static_cast<int16_t>(MB::ULX + FIELDS[index].XOFFSET),
                    FILEPROMPT + std::string(static_cast<std::size_t>(FIELDS[index].SESIZE), ' ') + '\x11');
  }
  ATTCOLOR(MB::MESSAGEATT);
  PRINTINMESSAGEAREA("    F10 process      ESC exit");

  int16_t SCREENINDEX = INPUTINDEX;
  int16_t EDITERROR = FALSE;
  std::string USERERRORMESSAGE;
  int16_t KEYCODE = 0;

  for (;;) {
    // Load the current field and its help line.
    std::string TEXT = FIELDVALUE(SCREENINDEX);
    const FIELDTYPE& field = FIELDS[SCREENINDEX];
    std::string HELPLINE(field.HELP);
    HELPLINE.resize(HELPWIDTH, ' ');
    ATTCOLOR(MB::HELPATT);
    SCREEN::PUTTEXT(HELPY, HELPX, HELPLINE);
    ATTCOLOR(SE::HIGHLIGHTATT);
    const int16_t YPOS = FIELDROW(SCREENINDEX), XPOS = FIELDCOLUMN(SCREENINDEX);

    // Edit until a key that the form acts on; other keys restart editing of
    // the text as it stands.
    for (;;) {
      SCREEN::LOCATE(YPOS, XPOS);  // GETINPUT.LOCATECURSOR
      if (EDITERROR != FALSE) {
        SCREEN::PUTTEXT(YPOS, XPOS, FITTED(TEXT, SCREENINDEX));
        SCREEN::LOCATE(YPOS, XPOS);
        // The key that dismisses the message is left for the editor.
        ERRORMESSAGE(ERRORROW, ERRORCOLUMN, USERERRORMESSAGE);
        EDITERROR = FALSE;
      }
      ATTCOLOR(SE::HIGHLIGHTATT);
      EDITSTRING(TEXT, XPOS, field.SESIZE, KEYCODE, field.UPPER);
      if (KEYCODE == CR || KEYCODE == ESCAPE || KEYCODE == UPARROW || KEYCODE == DOWNARROW ||
          KEYCODE == F10KEY || KEYCODE == ALTD || KEYCODE == TABKEY)
        break;
    }
    FIELDVALUE(SCREENINDEX) = TEXT;

    auto DEHIGHLIGHT = [&] {
      ATTCOLOR(SE::NORMALATT);
      SCREEN::PUTTEXT(YPOS, XPOS, TEXT);
    };
    switch (KEYCODE) {
      case CR:
      case DOWNARROW:
      case TABKEY:
        DEHIGHLIGHT();
        ++SCREENINDEX;
        break;
      case UPARROW:
        DEHIGHLIGHT();
        --SCREENINDEX;
        break;
      case F10KEY: {
        DEHIGHLIGHT();
        // GETINPUT.EDIT: the first failing test names the message and the field.
        auto FAIL = [&](const char* message, int16_t index) {
          EDITERROR = TRUE;
          USERERRORMESSAGE = message;
          SCREENINDEX = index;
        };
        if (BLANK(INPUTFILENAME))
          FAIL("Input File Name is Required", INPUTINDEX);
        else if (ISVALIDFILENAME(INPUTFILENAME) == FALSE)
          FAIL("Invalid Input File Name or Path", INPUTINDEX);
        else if (!FINDORDINARYFILE(INPUTFILENAME))
          FAIL("Input File not found", INPUTINDEX);
        else if (BLANK(OUTPUTFILENAME))
          FAIL("Output File Name Required ", OUTPUTINDEX);
        else if (ISVALIDFILENAME(OUTPUTFILENAME) == FALSE)
          FAIL("Invalid Output File Name or Path ", OUTPUTINDEX);
        else if (INCLUDESOURCEFILE != "Y" && INCLUDESOURCEFILE != "N")
          FAIL("Include Cobol File must be 'Y' or' N'", INCLUDESOURCEFILEINDEX);
        else if (STORAGE != "B" && STORAGE != "W")
          FAIL("COMP Storage Must be 'B' or 'W'", COMPALIGNINDEX);
        INCLUDESOURCE = INCLUDESOURCEFILE == "Y" ? TRUE : FALSE;
        COMPSTORAGE = STORAGE == "W" ? COMPSTORAGEWORD : COMPSTORAGEBYTE;
        if (EDITERROR == FALSE) return;
        break;
      }
      case ALTD:
        // GETINPUT.LOOKUP
        if (SCREENINDEX == INPUTINDEX && GETINPUT::DIRECTORYWINDOW) {
          std::string RFN;
          GETINPUT::DIRECTORYWINDOW(RFN, "*.*", TRUE);
          if (!RFN.empty()) {
            INPUTFILENAME = RFN;
            ATTCOLOR(SE::NORMALATT);
            SCREEN::PUTTEXT(YPOS, XPOS, FITTED(RFN, INPUTINDEX));
            ++SCREENINDEX;
          }
        }
        break;
      default:
        break;
    }
    if (SCREENINDEX > INCLUDESOURCEFILEINDEX) SCREENINDEX = INPUTINDEX;
    if (SCREENINDEX < INPUTINDEX) SCREENINDEX = INCLUDESOURCEFILEINDEX;
    if (KEYCODE == ESCAPE) {
      STATUS = NOCOBOLFILESELECTED;
      return;
    }
  }
}
