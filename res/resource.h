// Resource identifiers shared by the resource script and the code.
#pragma once
#define IDI_QUELMAR 1
#define IDI_NONE 2
#define IDI_OK 3
#define IDI_NOTOK 4
