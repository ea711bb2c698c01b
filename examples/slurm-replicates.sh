#!/bin/bash
# slurm-replicates.sh: the replicates of study.zarn as a Slurm job array, one
# task per replicate; the task's number is the replicate's number and seed.
# Submit it from a folder holding study.zarn, with zarn-cli on the PATH:
#   sbatch slurm-replicates.sh
# and gather when every task has ended well (JOBID as sbatch printed it):
#   sbatch --dependency=afterok:JOBID --wrap "zarn-cli -e 'n <- 20' gather.zarn"
#SBATCH --job-name=zarn-study
#SBATCH --array=1-20
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --mem=1G
#SBATCH --time=00:10:00
#SBATCH --output=rep-%a.log
set -euo pipefail

rep=$SLURM_ARRAY_TASK_ID
# The record says what produced this replicate: program, seed, statements,
# script and plug-ins with their SHA-256, times and exit status.
exec zarn-cli --quiet --seed "$rep" --record "record-$rep.json" \
  -e "rep <- $rep" -e 'fire <- 0.3' -e "out <- \"result-$rep.txt\"" study.zarn
