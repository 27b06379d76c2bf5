@implementation View
- (void)draw { [self paint]; } // NOLINT(clang-analyzer-*)
// cppcheck-suppress unusedFunction
- (void)paint { NSLog(@"// NOLINTNEXTLINE"); }
@end
