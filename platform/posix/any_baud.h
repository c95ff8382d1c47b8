// Sets any bit rate on a serial descriptor, standard or not (203125 bit/s ...).
#pragma once

bool SetAnyBaud(int fd, long baud);
