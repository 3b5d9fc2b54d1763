// The message-name table of the message trace.
#pragma once

struct MessageName {
  unsigned number;
  const char* name;
};
extern const MessageName kMessageNames[];
extern const int kMessageNameCount;
