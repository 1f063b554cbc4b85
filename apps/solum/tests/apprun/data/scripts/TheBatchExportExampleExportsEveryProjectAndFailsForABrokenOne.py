import sys
sys.dont_write_bytecode = True  # the sample's folder is the source tree
sys.path.insert(0, sys.argv[1])
import journey_sample
journey_sample.build_sample(sys.argv[2])
