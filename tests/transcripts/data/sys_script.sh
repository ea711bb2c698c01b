#!/bin/sh
echo "$#:$1|$2" > sys_script_out.txt
