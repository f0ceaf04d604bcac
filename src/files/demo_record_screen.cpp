#include "files/demo_record_screen.h"

ScreenId DemoRecordScreen() {
    return ScreenId::MainMenu;
}
