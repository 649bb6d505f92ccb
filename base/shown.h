// Bytes that came from outside (a file's content, a file's name, a client's
// request) as a message shows them: a control byte would act on the
// terminal the message is read on (ESC starts a sequence that retitles or
// repaints it, BEL rings it, CR writes over the line), so each one, 0x00 to
// 0x1F but the tab and 0x7F, is written as "\x" and two lower-case hex
// digits ("\x1b"). Everything else stays as it is: printable text, the tab,
// the backslash (a name with "\x1b" spelt out in it reads the same as one
// with the byte; paths written "C:\temp\..." keep their look) and every
// byte from 0x80 up, so UTF-8 text is shown as it is.
//
// Every message that shows such bytes puts them through this, once, where
// they join the message: a "<path>: <reason>" made by base/ has its path
// shown so already and is printed as it is.
#pragma once

#include <string>
#include <string_view>

std::string shown_bytes(std::string_view bytes);
// null shows as nothing.
std::string shown_bytes(const char* text);
