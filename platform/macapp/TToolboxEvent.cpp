#include "platform/macapp/TToolboxEvent.h"

TToolboxEvent::TToolboxEvent(const EventRecord& record, SInt16 clickCount)
    : fEventRecord(record), fClickCount(clickCount) {}
